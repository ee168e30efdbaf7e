import {
  Badge,
  Button,
  CloseButton,
  Group,
  Paper,
  Progress,
  Stack,
  Text,
  UnstyledButton,
} from '@mantine/core';
import { CircleCheck, CircleX, Info, TriangleAlert } from 'lucide-react';
import { createElement, type CSSProperties } from 'react';

import type { Toast, ToastLocation } from './toastModel';

const LOCATIONS: Record<ToastLocation, CSSProperties> = {
  'top-left': { top: 16, left: 16 },
  'top-right': { top: 16, right: 16 },
  'bottom-left': { bottom: 16, left: 16 },
  'bottom-right': { bottom: 16, right: 16 },
  'bottom-center': { bottom: 16, left: '50%', transform: 'translateX(-50%)' },
};

const COLORS = { success: 'green', error: 'red', warning: 'yellow', neutral: 'gray' } as const;
const ICONS = { success: CircleCheck, error: CircleX, warning: TriangleAlert, neutral: Info } as const;

interface Props {
  toasts: readonly Toast[];
  onDismiss: (id: string) => void;
  onToggle: (id: string) => void;
}

export function ToastRenderer({ toasts, onDismiss, onToggle }: Props) {
  const locations = [...new Set(toasts.map((toast) => toast.location))];
  return (
    <>
      {locations.map((location) => (
        <Stack
          key={location}
          gap="xs"
          style={{ position: 'fixed', zIndex: 1000, width: 360, ...LOCATIONS[location] }}
          data-testid={`toasts-${location}`}
        >
          {toasts
            .filter((toast) => toast.location === location)
            .map((toast) => (
              <ToastCard key={toast.id} toast={toast} onDismiss={onDismiss} onToggle={onToggle} />
            ))}
        </Stack>
      ))}
    </>
  );
}

function ToastCard({ toast, onDismiss, onToggle }: { toast: Toast } & Omit<Props, 'toasts'>) {
  const color = COLORS[toast.alertType];
  const showBody = toast.isExpanded || !toast.expandable;
  return (
    <Paper shadow="md" p="sm" withBorder role="alert" data-testid="toast" data-alert-type={toast.alertType}>
      <Group justify="space-between" wrap="nowrap" align="flex-start">
        <Group gap="xs" wrap="nowrap">
          <Text c={color} aria-hidden>
            {createElement(ICONS[toast.alertType], { size: 18, 'aria-hidden': true })}
          </Text>
          <Text fw={600} data-testid="toast-title">
            {toast.title}
          </Text>
          {(toast.count ?? 1) > 1 && (
            <Badge size="sm" color={color} data-testid="toast-count">
              {toast.count}
            </Badge>
          )}
        </Group>
        <Group gap={4} wrap="nowrap">
          {toast.expandable && (
            <UnstyledButton onClick={() => onToggle(toast.id)} aria-expanded={toast.isExpanded}>
              {toast.isExpanded ? '▴' : '▾'}
            </UnstyledButton>
          )}
          <CloseButton onClick={() => onDismiss(toast.id)} icon={<span>×</span>} aria-label="×" />
        </Group>
      </Group>
      {toast.progress !== undefined && <Progress value={toast.progress} mt="xs" color={color} />}
      {showBody && toast.body !== undefined && (
        <Text size="sm" mt="xs" style={{ whiteSpace: 'pre-wrap' }} data-testid="toast-body">
          {toast.body}
        </Text>
      )}
      {toast.buttonText && toast.buttonCallback && (
        <Button size="xs" mt="xs" variant="light" color={color} onClick={toast.buttonCallback}>
          {toast.buttonText}
        </Button>
      )}
    </Paper>
  );
}
