import { Alert, Button, Group, PasswordInput, Stack, Text } from '@mantine/core';
import { useEffect, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import { showToast } from '../../ui/toasts/toastStore';
import { useFileContext } from '../model/hooks';
import { PromptQueue } from './promptQueue';
import { unlockErrorMessage } from './removePassword';
import { unlockFile } from './unlock';
import { LazyModal } from '../../ui/shared/LazyModal';

/** Above tool dialogs and the frame's own modals. */
const PROMPT_Z_INDEX = 1200;

/** Asks for the password of each newly opened encrypted PDF and unlocks it in place. */
export function PasswordPrompt() {
  const { t } = useTranslation();
  const context = useFileContext();
  const [queue] = useState(() => new PromptQueue(context.promptSignals.suppressed));
  const state = useSyncExternalStore(queue.subscribe, queue.getState);

  useEffect(() => {
    const sync = () => {
      const { ids, byId } = context.store.getState().files;
      queue.workbenchChanged(ids, byId);
    };
    sync();
    const unsubscribe = context.store.subscribe(sync);
    const stopRequests = context.promptSignals.onUnlockRequest((id) => queue.open(id));
    return () => {
      unsubscribe();
      stopRequests();
    };
  }, [context, queue]);

  const active = state.activeId ? context.store.getState().files.byId[state.activeId] : undefined;
  const canSubmit = !state.busy && state.password.trim() !== '';

  const unlockActive = async () => {
    const id = state.activeId;
    if (!id) return;
    if (state.password.trim() === '') {
      queue.setError(t('removePassword.blank', 'Enter the password to continue.'));
      return;
    }
    queue.setBusy(true);
    queue.setError(null);
    try {
      const name = await unlockFile(context, id, state.password);
      showToast({
        alertType: 'success',
        title: t('removePassword.successTitle', 'Password removed'),
        body: name
          ? t('removePassword.successBody', 'Removed password from {{fileName}}', { fileName: name })
          : t('removePassword.successGeneric', 'Password removed successfully.'),
      });
      queue.finishActive();
    } catch (error) {
      queue.setBusy(false);
      queue.setError(await unlockErrorMessage(error));
    }
  };

  const unlockAll = async () => {
    const ids = [state.activeId, ...state.queue].filter((id): id is string => id !== null);
    if (state.password.trim() === '') {
      queue.setError(t('removePassword.blank', 'Enter the password to continue.'));
      return;
    }
    queue.setBusy(true);
    queue.setError(null);
    const failed: string[] = [];
    let unlocked = 0;
    for (const id of ids) {
      try {
        await unlockFile(context, id, state.password);
        unlocked += 1;
      } catch {
        failed.push(id);
      }
    }
    if (unlocked > 0) {
      showToast({
        alertType: 'success',
        title: t('removePassword.successTitle', 'Password removed'),
        body: t('removePassword.unlockedCount', 'Unlocked {{count}} file(s).', { count: unlocked }),
      });
    }
    const names = failed.map((id) => context.store.getState().files.byId[id]?.name ?? id).join(', ');
    queue.keepFailures(failed, t('removePassword.wrongFor', 'Wrong password for: {{names}}', { names }));
  };

  return (
    <LazyModal
      opened={active !== undefined}
      onClose={() => queue.skip()}
      closeOnClickOutside={!state.busy}
      closeOnEscape={!state.busy}
      withCloseButton={!state.busy}
      zIndex={PROMPT_Z_INDEX}
      centered
      title={t('removePassword.title', 'Remove password to continue')}
      data-testid="password-prompt"
    >
      <form
        onSubmit={(event) => {
          event.preventDefault();
          if (canSubmit) void unlockActive();
        }}
      >
        <Stack>
          <Text fw={600} data-testid="password-prompt-file">
            {active?.name}
          </Text>
          <Text size="sm">
            {t(
              'removePassword.explanation',
              'This PDF is password protected. Enter the password so you can continue working with it.',
            )}
          </Text>
          <PasswordInput
            label={t('removePassword.field', 'PDF password')}
            placeholder={t('removePassword.placeholder', 'Enter the PDF password')}
            value={state.password}
            onChange={(event) => queue.setPassword(event.currentTarget.value)}
            autoComplete="off"
            data-autofocus
            data-testid="password-prompt-input"
          />
          {state.error && (
            <Alert color="red" data-testid="password-prompt-error">
              {state.error}
            </Alert>
          )}
          <Group justify="flex-end">
            <Button variant="default" onClick={() => queue.skip()} disabled={state.busy}>
              {t('removePassword.skip', 'Skip for now')}
            </Button>
            {state.queue.length > 0 && (
              <Button variant="light" onClick={() => void unlockAll()} disabled={!canSubmit}>
                {t('removePassword.useForAll', 'Use for all ({{count}})', { count: state.queue.length + 1 })}
              </Button>
            )}
            <Button
              type="submit"
              loading={state.busy}
              disabled={!canSubmit}
              data-testid="password-prompt-unlock"
            >
              {t('removePassword.unlock', 'Unlock & Continue')}
            </Button>
          </Group>
        </Stack>
      </form>
    </LazyModal>
  );
}
