import { Badge, Group, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { PageSummary } from '../model/snapshot';
import { editorStore } from '../store/storeInstance';
import { coverageReader, documentFonts, fontsSummary, glyphList, type FontEntry } from './fontReport';

function StatusLabel({ entry }: { entry: FontEntry }) {
  const { t } = useTranslation();
  if (entry.status === 'standard') return <>{t('pdfTextEditor.fonts.standard', 'Standard')}</>;
  if (entry.status === 'subset') return <>{t('pdfTextEditor.fonts.subset', 'Subset')}</>;
  return <>{t('pdfTextEditor.fonts.embedded', 'Embedded')}</>;
}

/** Every font the document's text uses, where, and which letters and digits it cannot draw. */
export function FontsList({ pages }: { pages: readonly PageSummary[] }) {
  const { t } = useTranslation();
  const store = editorStore();
  const fonts = documentFonts(pages, coverageReader(store.document, store.writer));
  const summary = fontsSummary(fonts);
  return (
    <Stack gap={4} data-testid="text-editor-fonts">
      <Group gap={6} justify="space-between">
        <Text size="xs" fw={600}>
          {t('pdfTextEditor.fonts.title', 'Fonts')}
        </Text>
        <Badge
          size="xs"
          variant="light"
          color={summary.kind === 'gaps' ? 'orange' : summary.kind === 'embedded' ? 'gray' : 'green'}
          data-testid="text-editor-fonts-summary"
        >
          {summary.kind === 'gaps'
            ? t('pdfTextEditor.fonts.withGaps', '{{count}} with gaps', { count: summary.count })
            : summary.kind === 'embedded'
              ? t('pdfTextEditor.fonts.embedded', 'Embedded')
              : t('pdfTextEditor.fonts.allGlyphs', 'All glyphs')}
        </Badge>
      </Group>
      {fonts.map((entry) => (
        <Stack key={`${entry.status}:${entry.name}`} gap={0} data-testid="text-editor-font-entry">
          <Group gap={6} wrap="nowrap">
            <Text size="xs" fw={500} truncate>
              {entry.name}
            </Text>
            <Badge size="xs" variant="outline">
              <StatusLabel entry={entry} />
            </Badge>
          </Group>
          <Text size="xs" c="dimmed">
            {t('pdfTextEditor.fonts.pages', 'Pages {{pages}}', { pages: entry.pages.join(', ') })}
          </Text>
          {entry.coverage.missing !== null && (
            <Text size="xs" c={entry.coverage.missing.length > 0 ? 'orange' : 'dimmed'}>
              {entry.coverage.missing.length > 0
                ? t('pdfTextEditor.fonts.missing', 'Missing: {{glyphs}}', {
                    glyphs: glyphList(entry.coverage.missing, 12),
                  })
                : t('pdfTextEditor.fonts.complete', 'All letters & numbers present')}
            </Text>
          )}
        </Stack>
      ))}
    </Stack>
  );
}
