import { Button, Group, Modal, Progress, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { installUpdate, type UpdateState } from './updateStore';

interface Props {
  opened: boolean;
  onClose: () => void;
  update: UpdateState;
}

export function UpdateDialog({ opened, onClose, update }: Props) {
  const { t } = useTranslation();
  const { phase, percent } = update;
  const install = () => void installUpdate();
  const laterOr = (installLabel: string) => (
    <>
      <Button variant="default" onClick={onClose}>
        {t('native.update.later', 'Later')}
      </Button>
      <Button onClick={install}>{installLabel}</Button>
    </>
  );

  let body;
  let footer;
  if (update.canInstall === false) {
    body = (
      <Text data-testid="update-system-managed-text">
        {t(
          'native.update.systemManagedBody',
          "Vasten Quire is installed for the whole system, so updates come from your system's package manager. Update it there to get version {{version}}.",
          { version: update.version ?? '' },
        )}
      </Text>
    );
    footer = <Button onClick={onClose}>{t('native.update.close', 'Close')}</Button>;
  } else if (phase === 'downloading' || phase === 'installing') {
    const label =
      phase === 'installing'
        ? t('native.update.installing', 'Installing…')
        : percent === null
          ? t('native.update.downloading', 'Downloading…')
          : t('native.update.downloadingPercent', 'Downloading… {{percent}}%', { percent });
    const value = phase === 'installing' ? 100 : (percent ?? 0);
    body = (
      <Stack gap="xs">
        <Text data-testid="update-progress-text">{label}</Text>
        <Progress
          value={value}
          animated={phase === 'downloading' && percent === null}
          aria-label={t('native.update.progressLabel', 'Update download')}
        />
      </Stack>
    );
    footer = <Button onClick={onClose}>{t('native.update.hide', 'Hide')}</Button>;
  } else if (phase === 'failed') {
    body = (
      <Text data-testid="update-failed-text">
        {t(
          'native.update.failed',
          'The update did not install. Try again, or download the latest version from the Vasten Quire download page.',
        )}
      </Text>
    );
    footer = laterOr(t('native.update.retry', 'Try again'));
  } else {
    body = (
      <Text>
        {t('native.update.body', 'Vasten Quire restarts to finish. Your files stay in the PDF Library.')}
      </Text>
    );
    footer = laterOr(t('native.update.install', 'Update now'));
  }

  return (
    <Modal
      opened={opened}
      onClose={onClose}
      size="sm"
      title={t('native.update.title', 'Update to version {{version}}', { version: update.version ?? '' })}
      closeOnEscape
      closeOnClickOutside
    >
      <Stack>
        {body}
        <Group justify="flex-end">{footer}</Group>
      </Stack>
    </Modal>
  );
}
