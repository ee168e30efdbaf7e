import { Alert, Button, ScrollArea, Stack, Text, Title } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { newBookmark, type OutlineNode } from './outline';
import { OutlineEditor } from './OutlineEditor';

export interface OutlineWorkspaceData {
  fileName: string | null;
  bookmarks: OutlineNode[];
  onChange: (nodes: OutlineNode[]) => void;
  disabled: boolean;
  /** Names of the files the last run gave, empty before any run. */
  results: string[];
  error: string | null;
}

/** The "Outline workspace" view: the whole outline with room to edit it, and the run's outcome. */
export default function OutlineWorkspace({ data }: { data: unknown }) {
  const { t } = useTranslation();
  const view = data as OutlineWorkspaceData | undefined;
  if (!view) return null;
  return (
    <ScrollArea h="100%">
      <Stack gap="sm" p="md" maw={760} data-testid="outline-workspace">
        <Title order={4}>{view.fileName ?? t('editTableOfContents.noFile', 'No file selected')}</Title>
        <OutlineEditor nodes={view.bookmarks} disabled={view.disabled} onChange={view.onChange} />
        <Button
          size="compact-sm"
          variant="subtle"
          w="fit-content"
          disabled={view.disabled}
          onClick={() =>
            view.onChange([
              ...view.bookmarks,
              newBookmark(t('editTableOfContents.newBookmark', 'New bookmark')),
            ])
          }
        >
          {t('editTableOfContents.addTopLevel', 'Add bookmark')}
        </Button>
        {view.error && <Alert color="red">{view.error}</Alert>}
        {view.results.length > 0 && (
          <Alert color="green" title={t('editTableOfContents.results.title', 'Updated PDF')}>
            {view.results.map((name) => (
              <Text key={name} size="sm">
                {name}
              </Text>
            ))}
          </Alert>
        )}
      </Stack>
    </ScrollArea>
  );
}
