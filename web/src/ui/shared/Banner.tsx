import { Alert, Button, CloseButton, Group, Text } from '@mantine/core';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

export interface BannerProps {
  tone?: 'info' | 'success' | 'warning' | 'error';
  title: ReactNode;
  description?: ReactNode;
  action?: { label: string; onClick: () => void };
  onDismiss?: () => void;
}

const COLOR = { info: 'blue', success: 'green', warning: 'yellow', error: 'red' } as const;

export default function Banner({ tone = 'info', title, description, action, onDismiss }: BannerProps) {
  const { t } = useTranslation();
  return (
    <Alert color={COLOR[tone]} radius={0}>
      <Group justify="space-between" wrap="nowrap">
        <div>
          <Text fw={600}>{title}</Text>
          {description && <Text size="sm">{description}</Text>}
        </div>
        <Group gap="xs" wrap="nowrap">
          {action && (
            <Button size="xs" onClick={action.onClick}>
              {action.label}
            </Button>
          )}
          {onDismiss && <CloseButton aria-label={t('banner.dismiss', 'Dismiss')} onClick={onDismiss} />}
        </Group>
      </Group>
    </Alert>
  );
}
