// The menu over selected text: copy it, mark it up, link it to a web or mail address, or
// mark it for redaction.
import { ActionIcon, Group, Tooltip } from '@mantine/core';
import { Copy, EyeOff, Highlighter, Strikethrough, Underline, Waves, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { useEnterManualRedaction } from '../../tools/redact/manualEntry';
import { showToast } from '../../ui/toasts/toastStore';
import { AddLinkButton } from '../annotation/AnnotationMenu';
import type { EditStore } from '../editing/editStore';
import type { PdfRect } from '../pages/textGeometry';
import {
  linksFromSelection,
  markupsFromSelection,
  redactionsFromSelection,
  SELECTION_COLOURS,
  type SelectionMarkup,
} from './selectionActions';

/** The selected words on one page: their pieces in PDF space and where they sit on the page box. */
export interface TextPick {
  pageIndex: number;
  rects: PdfRect[];
  text: string;
  box: { left: number; top: number; right: number; bottom: number };
}

const MENU_GAP = 8;
const MENU_HEIGHT = 36;

export function TextSelectionMenu({
  store,
  pick,
  onDone,
}: {
  store: EditStore;
  pick: TextPick;
  onDone: () => void;
}) {
  const { t } = useTranslation();
  const workflow = useToolWorkflowActions();
  const enterManualRedaction = useEnterManualRedaction();
  const finish = () => {
    window.getSelection()?.removeAllRanges();
    onDone();
  };

  const copy = () => {
    // Written inside the click: WebKitGTK allows clipboard writes only from a user gesture.
    void navigator.clipboard.writeText(pick.text).then(
      () =>
        showToast({
          alertType: 'success',
          title: t('viewer.selection.copied', 'Copied to clipboard'),
          durationMs: 2000,
        }),
      (error: unknown) => console.error('[viewer] Copy failed:', error),
    );
    finish();
  };

  const markup = (tool: SelectionMarkup) => {
    markupsFromSelection(tool, pick.pageIndex, pick.rects, pick.text).forEach((item) =>
      store.history.add(item),
    );
    finish();
    workflow.handleToolSelect('annotate');
  };

  // Marks the words, then opens the redact tool in manual mode, where they can be applied.
  const redact = () => {
    redactionsFromSelection(pick.pageIndex, pick.rects, store.getState().manualRedactColor).forEach((item) =>
      store.history.add(item),
    );
    finish();
    enterManualRedaction();
  };

  const buttons: Array<{ tool: SelectionMarkup; label: string; icon: LucideIcon }> = [
    { tool: 'highlight', label: t('annotation.highlight', 'Highlight'), icon: Highlighter },
    { tool: 'strikeout', label: t('annotation.strikeout', 'Strikeout'), icon: Strikethrough },
    { tool: 'underline', label: t('annotation.underline', 'Underline'), icon: Underline },
    { tool: 'squiggly', label: t('annotation.squiggly', 'Squiggly'), icon: Waves },
  ];

  // Above the selection, or below it when there is no room above.
  const above = pick.box.top - MENU_GAP - MENU_HEIGHT;
  const top = above >= 0 ? above : pick.box.bottom + MENU_GAP;
  return (
    <div
      className="vq-annotation-menu"
      data-testid="text-selection-menu"
      role="toolbar"
      aria-label={t('viewer.selection.menu', 'Selected text')}
      style={{ left: (pick.box.left + pick.box.right) / 2, top }}
      // Pressing a button must not end the text selection it acts on.
      onPointerDown={(event) => event.stopPropagation()}
      onMouseDown={(event) => event.preventDefault()}
    >
      <Group gap={2} wrap="nowrap">
        <Tooltip label={t('viewer.selection.copy', 'Copy')} withArrow>
          <ActionIcon variant="subtle" aria-label={t('viewer.selection.copy', 'Copy')} onClick={copy}>
            <Copy size={16} />
          </ActionIcon>
        </Tooltip>
        {buttons.map(({ tool, label, icon: Icon }) => (
          <Tooltip key={tool} label={label} withArrow>
            <ActionIcon variant="subtle" aria-label={label} onClick={() => markup(tool)}>
              <Icon size={16} color={SELECTION_COLOURS[tool]} />
            </ActionIcon>
          </Tooltip>
        ))}
        <AddLinkButton
          onLink={(address) => {
            linksFromSelection(pick.pageIndex, pick.rects, address).forEach((item) =>
              store.history.add(item),
            );
            finish();
            return true;
          }}
        />
        <Tooltip label={t('viewer.selection.redact', 'Redact')} withArrow>
          <ActionIcon variant="subtle" aria-label={t('viewer.selection.redact', 'Redact')} onClick={redact}>
            <EyeOff size={16} />
          </ActionIcon>
        </Tooltip>
      </Group>
    </div>
  );
}
