import { Alert, Badge, Group, Paper, SegmentedControl, SimpleGrid, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { changedShareText } from '../engine/view';
import type { PixelResult, PixelResultPage } from '../operation/resultTypes';

type PixelLayout = 'side' | 'diff' | 'overlay';

function PageImage({ url, label }: { url: string | null; label: string }) {
  return (
    <Stack gap={2}>
      <Text size="xs" c="dimmed">
        {label}
      </Text>
      {url ? (
        <img
          src={url}
          alt={label}
          style={{ width: '100%', border: '1px solid var(--mantine-color-default-border)' }}
        />
      ) : (
        <Paper withBorder h={120} />
      )}
    </Stack>
  );
}

function PixelPageCard({ page, layout }: { page: PixelResultPage; layout: PixelLayout }) {
  const { t } = useTranslation();
  const original = t('compare.pixel.original', 'Original');
  const edited = t('compare.pixel.edited', 'Edited');
  const differences = t('compare.pixel.differences', 'Differences');
  return (
    <Paper
      withBorder
      p="sm"
      data-testid="compare-pixel-page"
      data-page={page.pageNumber}
      data-diff-pixels={page.diffPixels}
    >
      <Group justify="space-between" mb="xs">
        <Text fw={600}>{t('compare.pixel.page', 'Page {{page}}', { page: page.pageNumber })}</Text>
        <Group gap={4}>
          {page.missingBase && (
            <Badge color="green">{t('compare.pixel.missingBase', 'Missing in original')}</Badge>
          )}
          {page.missingComparison && (
            <Badge color="red">{t('compare.pixel.missingComparison', 'Missing in edited')}</Badge>
          )}
          {page.sizeMismatch && (
            <Badge color="yellow">{t('compare.pixel.sizeMismatch', 'Size mismatch')}</Badge>
          )}
          <Badge
            variant="light"
            color={page.diffPixels > 0 ? 'red' : 'gray'}
            data-testid="compare-pixel-share"
          >
            {changedShareText(page.diffRatio)}
          </Badge>
        </Group>
      </Group>
      {layout === 'side' && (
        <SimpleGrid cols={3} spacing="xs">
          <PageImage url={page.baseImageUrl} label={original} />
          <PageImage url={page.diffImageUrl} label={differences} />
          <PageImage url={page.comparisonImageUrl} label={edited} />
        </SimpleGrid>
      )}
      {layout === 'diff' && <PageImage url={page.diffImageUrl} label={differences} />}
      {layout === 'overlay' && (
        <div style={{ position: 'relative' }}>
          <PageImage url={page.baseImageUrl} label={original} />
          <img
            src={page.diffImageUrl}
            alt={differences}
            style={{
              position: 'absolute',
              left: 0,
              bottom: 0,
              width: '100%',
              mixBlendMode: 'multiply',
              opacity: 0.8,
            }}
          />
        </div>
      )}
    </Paper>
  );
}

/** The pixel result: overall figures, warnings and each page's three images. */
export function PixelCompareView({ result }: { result: PixelResult }) {
  const { t } = useTranslation();
  const [layout, setLayout] = useState<PixelLayout>('side');
  const { totals } = result;
  return (
    <Stack p="md" gap="md" style={{ height: '100%', overflow: 'auto' }} data-testid="compare-pixel-view">
      <Group justify="space-between">
        <Stack gap={2}>
          <Text fw={700}>{t('compare.pixel.title', 'Pixel comparison')}</Text>
          <Text size="sm" data-testid="compare-pixel-summary">
            {`${changedShareText(totals.diffRatio)} ${t('compare.pixel.overall', 'overall')} · ${totals.pagesWithChanges} / ${result.pages.length} ${t('compare.pixel.pagesChanged', 'pages changed')} · ${result.settings.dpi} DPI`}
          </Text>
        </Stack>
        <SegmentedControl
          value={layout}
          onChange={(value) => setLayout(value as PixelLayout)}
          data={[
            { value: 'side', label: t('compare.pixel.sideBySide', 'Side-by-side') },
            { value: 'diff', label: t('compare.pixel.diffOnly', 'Diff only') },
            { value: 'overlay', label: t('compare.pixel.overlay', 'Overlay') },
          ]}
        />
      </Group>
      {result.warnings.map((warning) => (
        <Alert key={warning} color="yellow" variant="light" data-testid="compare-warning">
          {warning}
        </Alert>
      ))}
      {result.pages.map((page) => (
        <PixelPageCard key={page.pageNumber} page={page} layout={layout} />
      ))}
    </Stack>
  );
}
