import { Tabs } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { useEditorFields } from '../store/useEditorState';
import { ScannedPagesNotice } from '../workbench/ScannedPagesNotice';
import { DocumentTab } from './DocumentTab';
import { SelectionPanel } from './SelectionPanel';

/** The selection's controls on one tab, the document's settings and facts on the other. */
export function Inspector() {
  const { t } = useTranslation();
  const state = useEditorFields('hasDocument');
  if (!state.hasDocument) return null;
  return (
    <Tabs defaultValue="selected" keepMounted={false} data-testid="text-editor-inspector">
      <Tabs.List grow>
        <Tabs.Tab value="selected">{t('pdfTextEditor.inspector.selected', 'Selected')}</Tabs.Tab>
        <Tabs.Tab value="document">{t('pdfTextEditor.inspector.document', 'Document')}</Tabs.Tab>
      </Tabs.List>
      <Tabs.Panel value="selected" pt="xs">
        <ScannedPagesNotice />
        <SelectionPanel />
      </Tabs.Panel>
      <Tabs.Panel value="document" pt="xs">
        <DocumentTab />
      </Tabs.Panel>
    </Tabs>
  );
}
