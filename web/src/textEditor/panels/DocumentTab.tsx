import { SegmentedControl, Stack, Switch, Text } from '@mantine/core';
import { memo, useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { editorStore } from '../store/storeInstance';
import type { PageSummary } from '../model/snapshot';
import { useEditorFields } from '../store/useEditorState';
import { FontsList } from './FontsList';
import { usePanelPages } from './panelPages';
import { SpellCheckSettings } from './SpellCheckSettings';

function Heading({ children }: { children: string }) {
  return (
    <Text size="xs" fw={700} tt="uppercase" c="dimmed">
      {children}
    </Text>
  );
}

interface ChoiceProps {
  label: string;
  value: string;
  options: [string, string][];
  onChange: (value: string) => void;
  hint: string;
}

function Choice({ label, value, options, onChange, hint }: ChoiceProps) {
  return (
    <Stack gap={2}>
      <Text size="xs" fw={600}>
        {label}
      </Text>
      <SegmentedControl
        size="xs"
        value={value}
        onChange={onChange}
        data={options.map(([option, text]) => ({ value: option, label: text }))}
      />
      <Text size="xs" c="dimmed">
        {hint}
      </Text>
    </Stack>
  );
}

/** View and reading settings, and what the document holds: counts of pages, text boxes, images and its fonts. */
export function DocumentTab() {
  const { t } = useTranslation();
  const store = editorStore();
  const state = useEditorFields('pageCount', 'showRulers', 'groupingMode', 'widthMode');
  // Counts and fonts cover the whole document, so every page is read, as find does.
  useEffect(() => {
    for (let page = 0; page < state.pageCount; page += 1) store.ensurePagePopulated(page);
  }, [store, state.pageCount]);
  return (
    <Stack gap={8} data-testid="text-editor-document-tab">
      <Heading>{t('pdfTextEditor.document.view', 'View')}</Heading>
      <Switch
        size="xs"
        label={t('pdfTextEditor.document.rulers', 'Rulers and guides')}
        checked={state.showRulers}
        onChange={(event) => store.setShowRulers(event.currentTarget.checked)}
      />
      <SpellCheckSettings />
      <Heading>{t('pdfTextEditor.document.advanced', 'Advanced')}</Heading>
      <Choice
        label={t('pdfTextEditor.panel.grouping', 'Text grouping')}
        value={state.groupingMode}
        onChange={(value) => store.setGroupingMode(value === 'line' ? 'line' : 'auto')}
        options={[
          ['auto', t('pdfTextEditor.document.auto', 'Auto')],
          ['line', t('pdfTextEditor.document.line', 'Line')],
        ]}
        hint={t(
          'pdfTextEditor.document.groupingHint',
          'Groups equal-spaced lines into paragraphs. Changing this re-reads the document and clears undo history.',
        )}
      />
      <Choice
        label={t('pdfTextEditor.document.widthMode', 'New text box width')}
        value={state.widthMode}
        onChange={(value) => store.setWidthMode(value === 'wrap' ? 'wrap' : 'grow')}
        options={[
          ['grow', t('pdfTextEditor.document.grow', 'Grow')],
          ['wrap', t('pdfTextEditor.document.wrap', 'Wrap')],
        ]}
        hint={t(
          'pdfTextEditor.document.widthHint',
          'Grow widens a box as you type; Wrap keeps its width and flows onto new lines.',
        )}
      />
      <FollowedFacts pageCount={state.pageCount} />
    </Stack>
  );
}

/**
 * The facts as the pages stand, read at a lower priority than the stage while typing, as the
 * Selected tab reads them. Only this follows the pages: a keystroke leaves the tab's
 * settings undrawn.
 */
function FollowedFacts({ pageCount }: { pageCount: number }) {
  const pages = usePanelPages();
  return <DocumentFacts pages={pages} pageCount={pageCount} />;
}

/** Counts and fonts of the whole document, drawn again only when its pages change. */
const DocumentFacts = memo(function DocumentFacts({
  pages,
  pageCount,
}: {
  pages: readonly PageSummary[];
  pageCount: number;
}) {
  const { t } = useTranslation();
  const runs = pages.reduce((sum, page) => sum + page.runs.length, 0);
  const images = pages.reduce((sum, page) => sum + page.images.length, 0);
  return (
    <>
      <Stack gap={0} data-testid="text-editor-document-counts">
        <Text size="xs">{t('pdfTextEditor.document.pages', 'Pages: {{count}}', { count: pageCount })}</Text>
        <Text size="xs">
          {t('pdfTextEditor.document.textBoxes', 'Text boxes: {{count}}', { count: runs })}
        </Text>
        <Text size="xs">{t('pdfTextEditor.document.images', 'Images: {{count}}', { count: images })}</Text>
      </Stack>
      <FontsList pages={pages} />
    </>
  );
});
