import { ActionIcon, Button, Group, Text } from '@mantine/core';
import { Download } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { useEditorFields } from '../../store/useEditorState';
import { HistoryButtons } from '../HistoryButtons';
import { editorActionsSeam, editorFileSeam } from '../../workbench/editorSession';

/** The file, undo and redo, and both saves, in one row for a phone. */
export function CompactTopBar() {
  const { t } = useTranslation();
  const state = useEditorFields('hasDocument', 'loading', 'dirty');
  const actions = editorActionsSeam.use();
  const record = editorFileSeam.use();
  const idle = state.hasDocument && !state.loading && !record.saving;
  return (
    <Group
      justify="space-between"
      wrap="nowrap"
      px="xs"
      py={4}
      data-testid="text-editor-compact-top"
      style={{ borderBottom: '1px solid var(--mantine-color-gray-3)' }}
    >
      <Button
        size="compact-sm"
        variant="subtle"
        onClick={() => actions?.pickFile()}
        style={{ minWidth: 0, flexShrink: 1 }}
      >
        <Text size="sm" truncate>
          {actions?.fileName ?? t('pdfTextEditor.file.open', 'Open a PDF')}
          {state.dirty ? ` ${t('pdfTextEditor.file.unsaved', '(unsaved)')}` : ''}
        </Text>
      </Button>
      <Group gap={4} wrap="nowrap">
        <HistoryButtons />
        <ActionIcon
          variant="default"
          disabled={!idle}
          onClick={() => actions?.download()}
          aria-label={t('pdfTextEditor.compact.download', 'Save and download')}
        >
          <Download size={18} />
        </ActionIcon>
        <Button size="compact-sm" disabled={!idle} loading={record.saving} onClick={() => actions?.save()}>
          {t('pdfTextEditor.compact.save', 'Save')}
        </Button>
      </Group>
    </Group>
  );
}
