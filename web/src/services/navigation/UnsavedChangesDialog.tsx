import { Button, Group, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useNavigationActions, useNavigationState, useNavigationWarningHandlers } from './NavigationProvider';
import { LazyModal } from '../../ui/shared/LazyModal';

type Step = 'apply' | 'export' | 'discard';

const FAILURE_LOG: Record<Step, string> = {
  apply: 'Failed to apply changes before navigating:',
  export: 'Failed to export changes before navigating:',
  discard: 'Failed to discard changes before navigating:',
};

/** Asks before unsaved edits are left behind; a failing save or export keeps everything as it was. */
export function UnsavedChangesDialog() {
  const { t } = useTranslation();
  const { showNavigationWarning, pendingNavigation } = useNavigationState();
  const { setHasUnsavedChanges, confirmNavigation, cancelNavigation } = useNavigationActions();
  const handlers = useNavigationWarningHandlers();
  const [running, setRunning] = useState<Step | null>(null);

  const run = async (step: Step, handler: (() => Promise<void> | void) | undefined) => {
    setRunning(step);
    try {
      await handler?.();
    } catch (error) {
      console.error(FAILURE_LOG[step], error);
      setRunning(null);
      return;
    }
    setRunning(null);
    setHasUnsavedChanges(false);
    confirmNavigation();
  };

  const opened = showNavigationWarning && pendingNavigation !== null;
  return (
    <LazyModal
      opened={opened}
      onClose={() => {
        if (running === null) cancelNavigation();
      }}
      centered
      withCloseButton={running === null}
      closeOnEscape={running === null}
      closeOnClickOutside={running === null}
      title={t('unsavedChangesTitle', 'Unsaved changes')}
    >
      <Stack>
        <Text>
          {t('unsavedChangesBody', 'You have unsaved changes to your PDF. Are you sure you want to leave?')}
        </Text>
        <Group justify="flex-end" gap="xs">
          <Button variant="default" disabled={running !== null} onClick={cancelNavigation}>
            {t('keepWorking', 'Keep Working')}
          </Button>
          <Button
            color="red"
            variant="light"
            disabled={running !== null}
            onClick={() => void run('discard', handlers.onDiscardAndContinue)}
          >
            {t('discardChanges', 'Discard & Leave')}
          </Button>
          {handlers.onExportAndContinue && (
            <Button
              variant="light"
              loading={running === 'export'}
              disabled={running !== null && running !== 'export'}
              onClick={() => void run('export', handlers.onExportAndContinue)}
            >
              {t('exportAndContinue', 'Export & Leave')}
            </Button>
          )}
          {handlers.onApplyAndContinue && (
            <Button
              loading={running === 'apply'}
              disabled={running !== null && running !== 'apply'}
              onClick={() => void run('apply', handlers.onApplyAndContinue)}
            >
              {t('applyAndContinue', 'Save & Leave')}
            </Button>
          )}
        </Group>
      </Stack>
    </LazyModal>
  );
}
