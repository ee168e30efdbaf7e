import { Button, Group, List, Modal, PasswordInput, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useEditorFields } from '../store/useEditorState';
import { editorDialogSeam } from './editorSession';

/** The save-risk and discard questions the file flow waits on. */
export function EditorQuestionDialog() {
  const { t } = useTranslation();
  const dialog = editorDialogSeam.use();
  if (!dialog) return null;
  const cancel = () => dialog.answer(false);
  if (dialog.kind === 'risks')
    return (
      <Modal
        opened
        onClose={cancel}
        title={t('pdfTextEditor.risks.title', 'Saving will change this PDF')}
        centered
      >
        <Stack gap="sm" data-testid="text-editor-risks">
          <Text size="sm">
            {t('pdfTextEditor.risks.intro', 'Saving the edited copy changes the file. That means:')}
          </Text>
          <List size="sm" spacing={4}>
            {dialog.lines.map((line) => (
              <List.Item key={line}>{line}</List.Item>
            ))}
          </List>
          <Text size="sm">
            {t(
              'pdfTextEditor.risks.outro',
              'Your edits are kept. The changes listed above are unavoidable when saving the edited copy.',
            )}
          </Text>
          <Group justify="flex-end">
            <Button variant="default" onClick={cancel}>
              {t('pdfTextEditor.dialog.cancel', 'Cancel')}
            </Button>
            <Button onClick={() => dialog.answer(true)}>
              {t('pdfTextEditor.risks.confirm', 'Save anyway')}
            </Button>
          </Group>
        </Stack>
      </Modal>
    );
  return (
    <Modal
      opened
      onClose={cancel}
      title={t('pdfTextEditor.discard.title', 'Discard unsaved changes?')}
      centered
    >
      <Stack gap="sm" data-testid="text-editor-discard">
        <Text size="sm">
          {t(
            'pdfTextEditor.discard.body',
            'Opening {{name}} closes the document you are editing. Your unsaved changes will be lost.',
            { name: dialog.name },
          )}
        </Text>
        <Text size="sm" c="dimmed">
          {t('pdfTextEditor.discard.hint', 'Cancel, then Save PDF to keep them in your workspace first.')}
        </Text>
        <Group justify="flex-end">
          <Button variant="default" onClick={cancel}>
            {t('pdfTextEditor.dialog.cancel', 'Cancel')}
          </Button>
          <Button color="red" onClick={() => dialog.answer(true)}>
            {t('pdfTextEditor.discard.confirm', 'Discard and open')}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}

/** Asks for a document's password; a failed try says so. */
export function EditorPasswordDialog({
  onSubmit,
  onCancel,
}: {
  onSubmit: (password: string) => void;
  onCancel: () => void;
}) {
  const { t } = useTranslation();
  const { passwordPrompt } = useEditorFields('passwordPrompt');
  const [password, setPassword] = useState('');
  if (!passwordPrompt) return null;
  const submit = () => {
    const value = password;
    setPassword('');
    onSubmit(value);
  };
  return (
    <Modal opened onClose={onCancel} title={t('pdfTextEditor.password.title', 'Password required')} centered>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <Stack gap="sm">
          <Text size="sm">
            {passwordPrompt.fileName
              ? t('pdfTextEditor.password.named', '"{{fileName}}" is password-protected.', {
                  fileName: passwordPrompt.fileName,
                })
              : t('pdfTextEditor.password.unnamed', 'This PDF is password-protected.')}
          </Text>
          <PasswordInput
            data-autofocus
            value={password}
            onChange={(event) => setPassword(event.currentTarget.value)}
            error={
              passwordPrompt.retried
                ? t('pdfTextEditor.password.wrong', 'Incorrect password - try again.')
                : undefined
            }
          />
          <Group justify="flex-end">
            <Button type="submit">{t('pdfTextEditor.password.open', 'Open')}</Button>
          </Group>
        </Stack>
      </form>
    </Modal>
  );
}
