// A question asked inside the application before an action that cannot be taken
// back. The browser's own confirm box would block the page and, in the desktop
// shell, cannot show a title apart from its text.
import { Button, Group, Modal, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

export function ConfirmDialog({
  opened,
  title,
  body,
  confirmLabel,
  danger = false,
  onConfirm,
  onCancel,
  testId,
}: {
  opened: boolean;
  title: string;
  body?: string;
  confirmLabel: string;
  danger?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
  testId: string;
}) {
  const { t } = useTranslation();
  return (
    <Modal opened={opened} onClose={onCancel} centered title={title}>
      <Stack data-testid={testId}>
        {body && <Text size="sm">{body}</Text>}
        <Group justify="flex-end" gap="xs">
          <Button variant="default" onClick={onCancel}>
            {t('signing.cancel', 'Cancel')}
          </Button>
          <Button color={danger ? 'red' : undefined} onClick={onConfirm} data-testid={`${testId}-yes`}>
            {confirmLabel}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}
