import { Button, CopyButton, Group, ScrollArea, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { JavaScriptCode } from './JavaScriptCode';

export interface JavaScriptViewData {
  script: string | null;
  fileName: string | null;
  download: (() => void) | null;
}

/** The "JavaScript" workbench view: the extracted scripts with copy and download. */
export default function JavaScriptWorkbench({ data }: { data: unknown }) {
  const { t } = useTranslation();
  const view = data as JavaScriptViewData | undefined;
  if (view === undefined || view.script === null) {
    return (
      <Text c="dimmed" p="lg">
        {t('showJS.empty', "Run Show JavaScript to see the document's scripts here.")}
      </Text>
    );
  }
  return (
    <Stack gap="sm" p="md" h="100%" data-testid="javascript-workbench">
      <Group justify="space-between">
        <Text fw={600}>{view.fileName}</Text>
        <Group gap="xs">
          <CopyButton value={view.script} timeout={1200}>
            {({ copied, copy }) => (
              <Button size="compact-sm" variant="light" onClick={copy}>
                {copied ? t('showJS.copied', 'Copied!') : t('showJS.copy', 'Copy')}
              </Button>
            )}
          </CopyButton>
          {view.download && (
            <Button size="compact-sm" variant="light" onClick={view.download}>
              {t('download', 'Download')}
            </Button>
          )}
        </Group>
      </Group>
      <ScrollArea style={{ flex: 1 }}>
        <JavaScriptCode text={view.script} />
      </ScrollArea>
    </Stack>
  );
}
