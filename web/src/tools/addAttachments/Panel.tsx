import {
  ActionIcon,
  Alert,
  Badge,
  Button,
  FileButton,
  Group,
  Stack,
  Switch,
  Text,
  TextInput,
} from '@mantine/core';
import { Download, RotateCcw, Trash2 } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useFileActions } from '../../files/model/hooks';
import { failureText } from '../../server/replyFailureText';
import { createToolFlow } from '../framework/createToolFlow';
import { useToolState } from '../framework/useToolState';
import { useViewScopedFiles } from '../framework/useViewScopedFiles';
import { downloadBlob } from '../../lib/downloadFile';
import {
  extractAllAttachments,
  extractOneAttachment,
  listAttachments,
  saveAttachmentChanges,
} from './attachmentRequests';
import {
  deleteRow,
  hasPendingChanges,
  pendingChanges,
  renameRow,
  restoreRow,
  rowsFromListing,
  stageFiles,
  type AttachmentRow,
} from './attachmentRows';

/** Manage Attachments: changes are staged on rows and saved in one pass; no execute button. */
export default function AddAttachmentsPanel() {
  const { t } = useTranslation();
  const [file] = useViewScopedFiles();
  const { addFiles, setSelectedFiles } = useFileActions();
  const { state, actions } = useToolState();
  const [rows, setRows] = useState<AttachmentRow[]>([]);
  const [problem, setProblem] = useState<string | null>(null);
  const [convertToPdfA3b, setConvertToPdfA3b] = useState(false);

  const refresh = useCallback(
    async (target: File) => {
      try {
        const listing = await listAttachments(target);
        setRows((current) => rowsFromListing(listing, current));
      } catch (error) {
        setProblem(await failureText(error, t('attachments.loadFailed', 'Failed to load attachments.')));
      }
    },
    [t],
  );
  useEffect(() => {
    setRows([]);
    setProblem(null);
    if (file) void refresh(file);
  }, [file, refresh]);

  const changes = pendingChanges(rows);
  const save = async () => {
    if (!file) return;
    actions.patch({ isLoading: true, errorMessage: null });
    setProblem(null);
    try {
      const saved = await saveAttachmentChanges(file, changes, convertToPdfA3b);
      setRows([]);
      const [added] = await addFiles([saved], { selectFiles: true });
      // The new file becomes the one selected, alone, and its attachments are listed from it;
      // left beside the old one, the panel would go on showing the old file's list.
      if (added) setSelectedFiles([added.fileId]);
      actions.patch({ files: [saved] });
    } catch (error) {
      setProblem(await failureText(error, t('attachments.saveFailed', 'Failed to save attachment changes.')));
    } finally {
      actions.setLoading(false);
    }
  };
  const guard = async (work: () => Promise<void>) => {
    setProblem(null);
    try {
      await work();
    } catch (error) {
      setProblem(await failureText(error, t('attachments.extractFailed', 'Failed to extract attachments.')));
    }
  };
  const apply = (result: { rows: AttachmentRow[]; error: string | null }) => {
    setRows(result.rows);
    setProblem(result.error);
  };

  const content = (
    <Stack gap="sm">
      {problem && (
        <Alert color="red" withCloseButton onClose={() => setProblem(null)} data-testid="attachments-problem">
          {problem}
        </Alert>
      )}
      {rows.map((row, index) => (
        <Group key={`${row.originalName}-${index}`} gap="xs" wrap="nowrap" data-testid="attachment-row">
          <TextInput
            size="xs"
            style={{ flex: 1 }}
            aria-label={t('attachments.name', 'Attachment name')}
            disabled={row.status === 'deleted' || state.isLoading}
            defaultValue={row.name}
            onBlur={(event) => apply(renameRow(rows, index, event.currentTarget.value))}
          />
          {row.status !== 'existing' && <Badge size="xs">{row.status}</Badge>}
          {row.status !== 'staged' && row.status !== 'deleted' && (
            <ActionIcon
              variant="subtle"
              size="sm"
              aria-label={t('attachments.extractOne', 'Extract')}
              onClick={() =>
                void guard(async () => {
                  const one = await extractOneAttachment(file!, row.originalName);
                  await downloadBlob(one, one.name);
                })
              }
            >
              <Download size={14} />
            </ActionIcon>
          )}
          {row.status === 'deleted' ? (
            <ActionIcon
              variant="subtle"
              size="sm"
              aria-label={t('attachments.restore', 'Restore')}
              onClick={() => setRows(restoreRow(rows, index))}
            >
              <RotateCcw size={14} />
            </ActionIcon>
          ) : (
            <ActionIcon
              variant="subtle"
              color="red"
              size="sm"
              aria-label={t('attachments.delete', 'Delete')}
              onClick={() => setRows(deleteRow(rows, index))}
            >
              <Trash2 size={14} />
            </ActionIcon>
          )}
        </Group>
      ))}
      {rows.length === 0 && (
        <Text size="sm" c="dimmed">
          {t('attachments.none', 'This PDF has no attachments.')}
        </Text>
      )}
      <Group gap="xs">
        <FileButton multiple onChange={(added) => apply(stageFiles(rows, added))}>
          {(props) => (
            <Button size="compact-sm" variant="light" disabled={!file || state.isLoading} {...props}>
              {t('attachments.add', 'Add files')}
            </Button>
          )}
        </FileButton>
        <Button
          size="compact-sm"
          variant="light"
          disabled={!file}
          onClick={() =>
            void guard(async () => {
              const zip = await extractAllAttachments(file!);
              await downloadBlob(zip, zip.name);
            })
          }
          data-testid="attachments-extract-all"
        >
          {t('attachments.extractAll', 'Extract all')}
        </Button>
      </Group>
      <Switch
        label={t('attachments.convertToPdfA3b', 'Convert to PDF/A-3b')}
        checked={convertToPdfA3b}
        onChange={(event) => setConvertToPdfA3b(event.currentTarget.checked)}
      />
      <Button
        loading={state.isLoading}
        disabled={!file || !hasPendingChanges(changes)}
        onClick={() => void save()}
        data-testid="attachments-save"
      >
        {t('attachments.save', 'Save changes')}
      </Button>
    </Stack>
  );

  return createToolFlow({
    files: { selectedFiles: file ? [file] : [] },
    steps: [
      {
        title: t('attachments.steps.attachments', 'Attachments'),
        isCollapsed: !file,
        content,
      },
    ],
    review: { isVisible: false, operation: { ...state, clearError: actions.clearError } },
  });
}
