import './formBar.css';

// The card that offers to save a filled form while the Form Editor is not open: the
// values typed into the page's fields are written by the form provider and stored as
// a new version through the viewer's form save path.
import { Badge, Button, CloseButton, Group, Paper, Text } from '@mantine/core';
import { Download, Save } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useFormFill } from '../../forms';
import { sendFormApply } from '../../forms/formApply';
import { useNavigationState } from '../../services/navigation/NavigationProvider';
import { downloadBlob } from '../../lib/downloadFile';
import { filledFormName, formBarVisible } from './formBarRules';

type Running = 'apply' | 'download' | null;

export function FormBar({ file, fileId, fileName }: { file: File; fileId: string | null; fileName: string }) {
  const { t } = useTranslation();
  const form = useFormFill();
  const { selectedTool } = useNavigationState();
  const [dismissedFileId, setDismissedFileId] = useState<string | null>(null);
  const [running, setRunning] = useState<Running>(null);

  const visible = formBarVisible({
    formToolActive: selectedTool === 'formFill',
    loading: form.state.loading,
    fields: form.state.fields,
    fieldsForFileId: form.forFileId,
    shownFileId: fileId,
    dismissedFileId,
  });
  if (!visible) return null;

  const run = async (which: Exclude<Running, null>, work: () => Promise<void>, logLabel: string) => {
    if (running) return;
    setRunning(which);
    try {
      await work();
    } catch (error) {
      console.error(logLabel, error);
    } finally {
      setRunning(null);
    }
  };
  const apply = () =>
    run(
      'apply',
      async () => {
        // The page's fields ignore input while the filled bytes are written and stored.
        form.setSaving(true);
        try {
          await sendFormApply(await form.submitForm(file, false));
        } finally {
          form.setSaving(false);
        }
      },
      '[FormSaveBar] Apply failed:',
    );
  const download = () =>
    run(
      'download',
      async () => downloadBlob(await form.submitForm(file, false), filledFormName(fileName)),
      '[FormSaveBar] Download failed:',
    );

  const dirty = form.state.isDirty;
  return (
    <Paper className="vq-form-bar" shadow="md" radius="md" p="sm" withBorder data-testid="form-bar">
      <Group justify="space-between" wrap="nowrap" mb={4}>
        <Group gap="xs">
          <Text fw={600}>{t('viewer.formBar.title', 'Form Fields')}</Text>
          {dirty && (
            <Badge color="orange" size="sm">
              {t('viewer.formBar.unsaved', 'Unsaved')}
            </Badge>
          )}
        </Group>
        <CloseButton
          aria-label={t('viewer.formBar.dismiss', 'Dismiss')}
          onClick={() => setDismissedFileId(fileId)}
        />
      </Group>
      <Text size="sm" c="dimmed" mb="sm">
        {dirty
          ? t('viewer.formBar.unsavedChanges', 'You have unsaved changes')
          : t('viewer.formBar.fillable', 'This PDF contains fillable fields')}
      </Text>
      <Group gap="xs" justify="flex-end">
        <Button
          size="xs"
          variant="default"
          leftSection={<Download size={14} />}
          loading={running === 'download'}
          disabled={running === 'apply'}
          onClick={() => void download()}
        >
          {t('viewer.formBar.download', 'Download PDF')}
        </Button>
        <Button
          size="xs"
          leftSection={<Save size={14} />}
          loading={running === 'apply'}
          disabled={running === 'download'}
          onClick={() => void apply()}
        >
          {t('viewer.formBar.apply', 'Apply Changes')}
        </Button>
      </Group>
    </Paper>
  );
}
