import { Button, Drawer, Group, Text } from '@mantine/core';
import { memo, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { selectedRuns } from '../../commands/selectionActions';
import { insertPickedImage } from '../../dialogs/insertPickedImage';
import type { PageSummary } from '../../model/snapshot';
import type { SelectionState } from '../../store/selection';
import { editorStore } from '../../store/storeInstance';
import { useEditorFields, useEditorSelection } from '../../store/useEditorState';
import { ArrangeMenu } from '../ArrangeMenu';
import { DocumentTab } from '../DocumentTab';
import { usePanelPages } from '../panelPages';
import { useSelectedObjects } from '../selectedObjects';
import { DeleteButton, LockButton } from '../SelectionButtons';
import { SelectionPanel, TextStyle } from '../SelectionPanel';

const SHEETS = ['style', 'details', 'document'] as const;
type Sheet = (typeof SHEETS)[number];

const barStyle = { borderTop: '1px solid var(--mantine-color-gray-3)' };

/** The style fields of the selected runs; like the inspector, a keystroke's pages reach them a frame late. */
function StyleSheet() {
  const pages = usePanelPages();
  const selection = useEditorSelection();
  return <StyleBody pages={pages} selection={selection} />;
}

const StyleBody = memo(function StyleBody({
  pages,
  selection,
}: {
  pages: readonly PageSummary[];
  selection: SelectionState;
}) {
  const runs = selectedRuns(pages, selection);
  return runs.length > 0 ? <TextStyle runs={runs} /> : <SelectionPanel />;
});

function SheetContent({ sheet }: { sheet: Sheet }) {
  if (sheet === 'document') return <DocumentTab />;
  if (sheet === 'style') return <StyleSheet />;
  return <SelectionPanel />;
}

/** The inspector's content over the lower part of the stage, one sheet at a time. */
function Sheets() {
  const { t } = useTranslation();
  const state = useEditorFields('mobileSheet');
  const store = editorStore();
  const open = SHEETS.find((sheet) => sheet === state.mobileSheet) ?? null;
  const titles: Record<Sheet, string> = {
    style: t('pdfTextEditor.compact.style', 'Style'),
    details: t('pdfTextEditor.compact.details', 'Details'),
    document: t('pdfTextEditor.compact.document', 'Document'),
  };
  return (
    <Drawer
      opened={open !== null}
      onClose={() => store.setMobileSheet(null)}
      position="bottom"
      size="60%"
      title={open ? titles[open] : ''}
      data-testid="text-editor-sheet"
    >
      {open && <SheetContent sheet={open} />}
    </Drawer>
  );
}

/** What can be done now, at the foot of the stage: with a selection, its actions; else adding and finding. */
export function CompactActionBar() {
  const { t } = useTranslation();
  // Only what the bar shows: typing into a selected run leaves it alone.
  const state = useEditorFields('hasDocument', 'mode', 'mobileSheet', 'findOpen');
  const { runs, images, shapes } = useSelectedObjects();
  const store = editorStore();
  const sheet = (name: Sheet) => store.setMobileSheet(state.mobileSheet === name ? null : name);
  const bar = (children: ReactNode) => (
    <Group
      gap={4}
      px="xs"
      py={6}
      wrap="wrap"
      justify="center"
      style={barStyle}
      data-testid="text-editor-action-bar"
    >
      {children}
    </Group>
  );
  if (!state.hasDocument) return null;
  if (state.mode !== 'select')
    return bar(
      <>
        <Text size="sm">
          {state.mode === 'addText'
            ? t('pdfTextEditor.compact.tapToAdd', 'Tap the page where the text should go')
            : t('pdfTextEditor.toolbar.addTableArmed', 'Click page to add a table')}
        </Text>
        <Button size="compact-sm" variant="default" onClick={() => store.setMode('select')}>
          {t('pdfTextEditor.compact.cancel', 'Cancel')}
        </Button>
      </>,
    );
  const selected = runs.length + images.length + shapes.length > 0;
  return (
    <>
      {selected
        ? bar(
            <>
              <Button
                size="compact-sm"
                variant="default"
                disabled={runs.length === 0}
                onClick={() => sheet('style')}
              >
                {t('pdfTextEditor.compact.style', 'Style')}
              </Button>
              <Button size="compact-sm" variant="default" onClick={() => sheet('details')}>
                {t('pdfTextEditor.compact.details', 'Details')}
              </Button>
              <ArrangeMenu runs={runs} images={images} />
              <LockButton runs={runs} images={images} size="compact-sm" />
              <DeleteButton size="compact-sm" />
              <Button
                size="compact-sm"
                onClick={() => {
                  store.selection.clear();
                  store.setMobileSheet(null);
                }}
              >
                {t('pdfTextEditor.compact.done', 'Done')}
              </Button>
            </>,
          )
        : bar(
            <>
              <Button size="compact-sm" variant="default" onClick={() => store.setMode('addText')}>
                {t('pdfTextEditor.compact.text', 'Text')}
              </Button>
              <Button size="compact-sm" variant="default" onClick={() => store.setMode('addTable')}>
                {t('pdfTextEditor.compact.table', 'Table')}
              </Button>
              <Button size="compact-sm" variant="default" onClick={() => void insertPickedImage()}>
                {t('pdfTextEditor.panel.image', 'Image')}
              </Button>
              <Button size="compact-sm" variant="default" onClick={() => store.setFindOpen(!state.findOpen)}>
                {t('pdfTextEditor.compact.find', 'Find')}
              </Button>
              <Button size="compact-sm" variant="default" onClick={() => sheet('document')}>
                {t('pdfTextEditor.compact.document', 'Document')}
              </Button>
            </>,
          )}
      <Sheets />
    </>
  );
}
