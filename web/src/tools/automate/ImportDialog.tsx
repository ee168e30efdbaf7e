import '@mantine/dropzone/styles.css';

import { Alert, Button, Group, Modal, Stack, Text, Textarea } from '@mantine/core';
import { Dropzone, type FileRejection } from '@mantine/dropzone';
import { FileJson } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { parseAutomationImport } from '../../automation/importExport/parseImport';
import { automationStorage } from '../../automation/storage/automationStorage';
import type { AutomationRegistry } from '../../automation/types';
import { translate } from '../../i18n/translate';

export const IMPORT_MAX_BYTES = 10 * 1024 * 1024;

interface ImportDialogProps {
  registry: AutomationRegistry;
  onClose: () => void;
  onImported: () => Promise<void> | void;
  onError: (message: string) => void;
}

/** Why a drop was refused, in the user's words. */
export function rejectionText(rejections: readonly FileRejection[]): string {
  if (rejections.length > 1) return translate('automate.import.refused.many', 'Drop one file at a time.');
  const codes = rejections[0]?.errors.map((error) => error.code) ?? [];
  if (codes.includes('too-many-files'))
    return translate('automate.import.refused.many', 'Drop one file at a time.');
  if (codes.includes('file-too-large'))
    return translate('automate.import.refused.size', 'The file is larger than 10 MiB.');
  if (codes.includes('file-invalid-type'))
    return translate('automate.import.refused.type', 'Only JSON or plain text files can be imported.');
  return translate('automate.import.refused.other', 'The file could not be used.');
}

/** Reads an automation in either format from a dropped file or pasted text, and saves it as new. */
export function ImportDialog({ registry, onClose, onImported, onError }: ImportDialogProps) {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const [refusal, setRefusal] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const parsed = useMemo(
    () => (text.trim() === '' ? null : parseAutomationImport(text, registry)),
    [text, registry],
  );

  const accept = async (files: File[]) => {
    const [file] = files;
    if (!file) return;
    try {
      setText(await file.text());
      setRefusal(null);
    } catch (error) {
      setRefusal(error instanceof Error ? error.message : String(error));
    }
  };

  const save = async () => {
    if (!parsed?.ok) return;
    setSaving(true);
    try {
      await automationStorage.saveAutomation(parsed.automation);
      await onImported();
      onClose();
    } catch (error) {
      onError(
        error instanceof Error && error.message
          ? error.message
          : t('automate.import.failed', 'Failed to import automation'),
      );
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal opened onClose={onClose} title={t('automate.import.title', 'Import automation')} size="lg">
      <Stack gap="sm" data-testid="automation-import-dialog">
        <Text size="sm" c="dimmed">
          {t(
            'automate.import.description',
            'Drop a JSON file or paste its contents below. The format (Automate or Folder Scanning) is detected automatically.',
          )}
        </Text>
        <Dropzone
          onDrop={(files) => void accept(files)}
          onReject={(rejections) => setRefusal(rejectionText(rejections))}
          accept={['application/json', 'text/plain']}
          maxSize={IMPORT_MAX_BYTES}
          maxFiles={1}
          multiple={false}
          aria-label={t('automate.import.dropLabel', 'Drop an automation JSON file here')}
          data-testid="automation-import-drop"
        >
          <Group justify="center" gap="sm" mih={80} style={{ pointerEvents: 'none' }}>
            <FileJson size={28} />
            <Stack gap={0}>
              <Text size="sm">
                {t('automate.import.dropTitle', 'Drop JSON here or click to choose a file')}
              </Text>
              <Text size="xs" c="dimmed">
                {t('automate.import.dropHint', 'Both Automate and Folder Scanning configs are accepted')}
              </Text>
            </Stack>
          </Group>
        </Dropzone>
        {refusal && (
          <Alert color="orange" data-testid="automation-import-refused">
            {refusal}
          </Alert>
        )}
        <Textarea
          label={t('automate.import.pasteLabel', 'Or paste JSON')}
          placeholder={t('automate.import.pastePlaceholder', 'Paste your automation JSON here…')}
          autosize
          minRows={6}
          maxRows={12}
          styles={{ input: { fontFamily: 'monospace' } }}
          value={text}
          onChange={(event) => setText(event.currentTarget.value)}
          data-testid="automation-import-text"
        />
        {parsed && !parsed.ok && (
          <Alert color="red" data-testid="automation-import-error">
            {t('automate.import.parseError', 'Could not parse: {{message}}', { message: parsed.error })}
          </Alert>
        )}
        {parsed?.ok && (
          <Stack gap={2} data-testid="automation-import-summary">
            <Text size="sm" fw={600}>
              {parsed.format === 'automate'
                ? t('automate.import.formatAutomate', 'Automate JSON')
                : t('automate.import.formatFolderScan', 'Folder Scanning JSON')}
            </Text>
            <Text size="sm">{parsed.automation.name}</Text>
            <Text size="xs" c="dimmed">
              {t('automate.import.operationCount', '{{count}} operation(s)', {
                count: parsed.automation.operations.length,
              })}
            </Text>
            {parsed.unmapped.length > 0 && (
              <Text size="xs" c="orange">
                {t('automate.import.unmapped', 'Unmapped: {{ops}}', { ops: parsed.unmapped.join(', ') })}
              </Text>
            )}
          </Stack>
        )}
        <Group justify="flex-end">
          <Button variant="default" onClick={onClose}>
            {t('automate.import.cancel', 'Cancel')}
          </Button>
          <Button
            disabled={!parsed?.ok}
            loading={saving}
            onClick={() => void save()}
            data-testid="automation-import-confirm"
          >
            {t('automate.import.confirm', 'Import')}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}
