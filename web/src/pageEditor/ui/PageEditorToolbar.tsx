import { ActionIcon, Button, Group, Menu, TextInput, Tooltip } from '@mantine/core';
import {
  CheckSquare,
  Copy,
  Download,
  FilePlus2,
  Info,
  Redo2,
  RotateCcw,
  RotateCw,
  Save,
  Scissors,
  Square,
  Trash2,
  Undo2,
  WrapText,
  ZoomIn,
  ZoomOut,
} from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { PageSelectionSyntaxHint, PageSelectionTips } from '../../tools/pageSelection';
import type { DownloadMode } from '../build/downloads';

export interface ToolbarProps {
  hasSelection: boolean;
  allSelected: boolean;
  canUndo: boolean;
  canRedo: boolean;
  dirty: boolean;
  saving: boolean;
  wrap: boolean;
  /** Pages in all tracks: what numbers typed into the selection field can reach. */
  pageCount: number;
  onSelectAll: () => void;
  onSelectNumbers: (expression: string) => void;
  onRotate: (delta: number) => void;
  onDelete: () => void;
  onInsertBlank: () => void;
  onSplit: () => void;
  onDuplicate: () => void;
  onDownload: (mode: DownloadMode) => void;
  onUndo: () => void;
  onRedo: () => void;
  onWrap: () => void;
  onZoom: (step: number) => void;
  onSave: () => void;
}

function Tool({
  label,
  onClick,
  disabled,
  children,
  id,
}: {
  label: string;
  onClick: () => void;
  disabled?: boolean;
  children: ReactNode;
  id: string;
}) {
  return (
    // A disabled button takes no pointer events: the wrapper lets its name show all the same,
    // so the user learns what the tool does before selecting pages for it.
    <Tooltip label={label} withinPortal openDelay={300}>
      <span className="vq-pe-tool">
        <ActionIcon variant="subtle" aria-label={label} data-tool={id} disabled={disabled} onClick={onClick}>
          {children}
        </ActionIcon>
      </span>
    </Tooltip>
  );
}

/** The page editor's commands over the selected pages and the whole edit. */
export function PageEditorToolbar(props: ToolbarProps) {
  const { t } = useTranslation();
  const [expression, setExpression] = useState('');
  const none = !props.hasSelection;
  const selectHint = t('pageEditor.selectByNumber', 'Select pages: 1,3-5');
  return (
    <Group
      className="vq-pe-toolbar"
      gap={4}
      wrap="wrap"
      role="toolbar"
      aria-label={t('pageEditor.toolbar', 'Page editor')}
    >
      <Tool
        id="selectAll"
        label={
          props.allSelected
            ? t('pageEditor.clearSelection', 'Clear selection')
            : t('pageEditor.selectAll', 'Select all')
        }
        onClick={props.onSelectAll}
      >
        {props.allSelected ? <Square size={18} /> : <CheckSquare size={18} />}
      </Tool>
      <TextInput
        size="xs"
        // As wide as the hint it shows, whatever the language: a cut hint ("1,3-") misleads.
        w={`calc(${selectHint.length}ch + 44px)`}
        maw={280}
        value={expression}
        placeholder={selectHint}
        aria-label={t('pageEditor.selectByNumberLabel', 'Select pages by number')}
        onChange={(event) => setExpression(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') props.onSelectNumbers(expression);
        }}
        rightSection={
          <Tooltip label={<PageSelectionTips />} withinPortal multiline p={0} position="bottom">
            <Info size={14} aria-label={t('pageEditor.selectionTips', 'Page selection tips')} />
          </Tooltip>
        }
      />
      <PageSelectionSyntaxHint input={expression} pageCount={props.pageCount} variant="compact" />
      <Tool
        id="rotateLeft"
        label={t('pageEditor.rotateSelectedLeft', 'Rotate selected left')}
        disabled={none}
        onClick={() => props.onRotate(-90)}
      >
        <RotateCcw size={18} />
      </Tool>
      <Tool
        id="rotateRight"
        label={t('pageEditor.rotateSelectedRight', 'Rotate selected right')}
        disabled={none}
        onClick={() => props.onRotate(90)}
      >
        <RotateCw size={18} />
      </Tool>
      <Tool
        id="delete"
        label={t('pageEditor.deleteSelected', 'Delete selected')}
        disabled={none}
        onClick={props.onDelete}
      >
        <Trash2 size={18} />
      </Tool>
      <Tool
        id="insertBlank"
        label={t('pageEditor.insertBlankAfter', 'Insert blank pages after selected')}
        disabled={none}
        onClick={props.onInsertBlank}
      >
        <FilePlus2 size={18} />
      </Tool>
      <Tool
        id="split"
        label={t('pageEditor.splitAfterSelected', 'Split after selected')}
        disabled={none}
        onClick={props.onSplit}
      >
        <Scissors size={18} />
      </Tool>
      <Tool
        id="duplicate"
        label={t('pageEditor.duplicateSelected', 'Duplicate selected')}
        disabled={none}
        onClick={props.onDuplicate}
      >
        <Copy size={18} />
      </Tool>
      <Menu withinPortal position="bottom-start">
        <Tooltip label={t('pageEditor.download', 'Download')} withinPortal openDelay={300}>
          <Menu.Target>
            <ActionIcon
              variant="subtle"
              aria-label={t('pageEditor.download', 'Download')}
              data-tool="download"
            >
              <Download size={18} />
            </ActionIcon>
          </Menu.Target>
        </Tooltip>
        <Menu.Dropdown>
          <Menu.Item disabled={none} data-download="selected" onClick={() => props.onDownload('selected')}>
            {t('pageEditor.downloadSelected', 'Selected pages as one file')}
          </Menu.Item>
          <Menu.Item disabled={none} data-download="separate" onClick={() => props.onDownload('separate')}>
            {t('pageEditor.downloadSeparate', 'Each selected page separately')}
          </Menu.Item>
          <Menu.Item data-download="all" onClick={() => props.onDownload('all')}>
            {t('pageEditor.downloadAll', 'All files')}
          </Menu.Item>
        </Menu.Dropdown>
      </Menu>
      <Tool id="undo" label={t('pageEditor.undo', 'Undo')} disabled={!props.canUndo} onClick={props.onUndo}>
        <Undo2 size={18} />
      </Tool>
      <Tool id="redo" label={t('pageEditor.redo', 'Redo')} disabled={!props.canRedo} onClick={props.onRedo}>
        <Redo2 size={18} />
      </Tool>
      <Tool id="wrap" label={t('pageEditor.wrap', 'Wrap pages')} onClick={props.onWrap}>
        <WrapText size={18} color={props.wrap ? 'var(--mantine-color-blue-6)' : undefined} />
      </Tool>
      <Tool id="zoomOut" label={t('pageEditor.zoomOut', 'Zoom out')} onClick={() => props.onZoom(-0.1)}>
        <ZoomOut size={18} />
      </Tool>
      <Tool id="zoomIn" label={t('pageEditor.zoomIn', 'Zoom in')} onClick={() => props.onZoom(0.1)}>
        <ZoomIn size={18} />
      </Tool>
      <Button
        size="xs"
        leftSection={<Save size={16} />}
        disabled={!props.dirty}
        loading={props.saving}
        data-tool="save"
        onClick={props.onSave}
      >
        {t('pageEditor.saveAll', 'Save changes to all files')}
      </Button>
    </Group>
  );
}
