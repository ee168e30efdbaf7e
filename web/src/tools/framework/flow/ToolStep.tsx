import { Badge, Divider, Group, Stack, Text, Tooltip, UnstyledButton } from '@mantine/core';
import { ChevronDown, ChevronRight, Info } from 'lucide-react';
import type { ReactNode } from 'react';

export interface ToolStepProps {
  title: string;
  /** The step's number, or null when numbers are not shown. */
  number: number | null;
  isCollapsed?: boolean;
  onCollapsedClick?: () => void;
  tooltip?: ReactNode;
  /** Show the info icon while collapsed too. */
  alwaysShowTooltip?: boolean;
  helpText?: ReactNode;
  /** Drawn edge to edge (the review). */
  noPadding?: boolean;
  testId?: string;
  /** Where a guided tour finds the step. */
  tourId?: string;
  children?: ReactNode;
}

/** One numbered step of a tool panel: a title line that opens and closes it, and its content. */
export function ToolStep({
  title,
  number,
  isCollapsed = false,
  onCollapsedClick,
  tooltip,
  alwaysShowTooltip = false,
  helpText,
  noPadding = false,
  testId,
  tourId,
  children,
}: ToolStepProps) {
  const Chevron = isCollapsed ? ChevronRight : ChevronDown;
  const showTooltip = tooltip !== undefined && tooltip !== null && (alwaysShowTooltip || !isCollapsed);
  return (
    <section
      data-testid={testId}
      data-tour={tourId}
      data-step-title={title}
      data-collapsed={isCollapsed ? 'true' : 'false'}
    >
      <Stack gap="xs" px={noPadding ? 0 : 'sm'} py="xs">
        <Group justify="space-between" wrap="nowrap">
          <UnstyledButton
            onClick={onCollapsedClick}
            aria-expanded={!isCollapsed}
            style={{ flex: 1, cursor: onCollapsedClick ? 'pointer' : 'default' }}
          >
            <Group gap="xs" wrap="nowrap">
              {number !== null && (
                <Badge circle size="md" variant="light" data-testid="step-number">
                  {number}
                </Badge>
              )}
              <Text fw={600}>{title}</Text>
            </Group>
          </UnstyledButton>
          <Group gap={4} wrap="nowrap">
            {showTooltip && (
              <Tooltip label={tooltip} multiline w={280} withArrow>
                <Info size={16} aria-label={typeof tooltip === 'string' ? tooltip : undefined} />
              </Tooltip>
            )}
            {onCollapsedClick && <Chevron size={16} aria-hidden />}
          </Group>
        </Group>
        {!isCollapsed && (
          <Stack gap="sm">
            {helpText && (
              <Text size="sm" c="dimmed">
                {helpText}
              </Text>
            )}
            {children}
          </Stack>
        )}
      </Stack>
      <Divider />
    </section>
  );
}
