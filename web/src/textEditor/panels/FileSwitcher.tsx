import { Button, Menu, Text } from '@mantine/core';
import { ChevronDown } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { useOptionalFrameFiles } from '../../services/seams/frameFiles';
import { useEditorFields } from '../store/useEditorState';
import { isPdfFile } from '../workbench/chooseFile';
import { editorActionsSeam } from '../workbench/editorSession';

/**
 * The file bar's name. With two or more PDFs in the workspace it opens a list of them, the
 * current one marked with a dot; choosing another asks first when there are unsaved edits.
 */
export function FileSwitcher() {
  const { t } = useTranslation();
  const state = useEditorFields('dirty');
  const actions = editorActionsSeam.use();
  const files = useOptionalFrameFiles()?.files ?? [];
  const pdfs = files.filter((file) => isPdfFile(file));
  const unsaved = state.dirty ? ` ${t('pdfTextEditor.file.unsaved', '(unsaved)')}` : '';
  const name = (
    <Text size="sm" fw={500} data-testid="text-editor-file-name" truncate>
      {actions?.fileName ?? ''}
      {unsaved}
    </Text>
  );
  if (pdfs.length < 2 || !actions) return name;
  return (
    <Menu position="bottom-start">
      <Menu.Target>
        <Button
          size="compact-sm"
          variant="subtle"
          color="dark"
          rightSection={<ChevronDown size={14} />}
          aria-label={t('pdfTextEditor.file.switch', 'Switch file')}
          style={{ minWidth: 0 }}
        >
          {name}
        </Button>
      </Menu.Target>
      <Menu.Dropdown data-testid="text-editor-file-switcher">
        {pdfs.map((file) => {
          const current = file.id === actions.fileId;
          return (
            <Menu.Item
              key={file.id}
              leftSection={<span style={{ visibility: current ? 'visible' : 'hidden' }}>●</span>}
              aria-current={current ? 'true' : undefined}
              onClick={() => {
                if (!current) actions.openWorkspaceFile(file.id);
              }}
            >
              {file.name}
              {current ? unsaved : ''}
            </Menu.Item>
          );
        })}
      </Menu.Dropdown>
    </Menu>
  );
}
