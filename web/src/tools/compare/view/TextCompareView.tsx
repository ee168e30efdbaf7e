import { ActionIcon, Badge, Group, SegmentedControl, Stack, Text, TextInput, Tooltip } from '@mantine/core';
import { useElementSize } from '@mantine/hooks';
import { Link, Unlink } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';

import { useShortcut } from '../../../services/keyboard/useShortcut';
import { showToast } from '../../../ui/toasts/toastStore';
import type { Box, Change } from '../engine/types';
import {
  clampPageField,
  mapScroll,
  mergeBoxes,
  pageScrollTarget,
  zoomAfterWheel,
  type PaneLayout,
} from '../engine/view';
import type { TextResult, TextSide } from '../operation/resultTypes';
import { ChangeLists } from './ChangeLists';
import { usePageImages } from './usePageImages';
import { usePinchZoom } from './usePinchZoom';

type Side = 'base' | 'comparison';
const SIDES: Side[] = ['base', 'comparison'];
const PAGE_FIELD_DELAY_MS = 300;
const ARROW_STEP = 80;
/**
 * Below this width the lists of changes go under the pages: beside them they left each
 * page a sixth of the view, too small to read.
 */
export const LISTS_BESIDE_MIN_WIDTH = 1000;

function highlightBoxes(side: TextSide): Map<number, Box[]> {
  const byPage = new Map<number, Box[]>();
  for (const token of side.tokens) {
    if (!token.hasHighlight || !token.bbox) continue;
    const boxes = byPage.get(token.page) ?? [];
    boxes.push(token.bbox);
    byPage.set(token.page, boxes);
  }
  for (const [page, boxes] of byPage) byPage.set(page, mergeBoxes(boxes));
  return byPage;
}

function paneLayout(pane: HTMLElement | null): PaneLayout {
  const pages = pane ? [...pane.querySelectorAll<HTMLElement>('[data-compare-page]')] : [];
  return { tops: pages.map((page) => page.offsetTop), heights: pages.map((page) => page.offsetHeight) };
}

function Pane({
  side,
  images,
  boxes,
  zoom,
  paneRef,
  onScroll,
  onWheel,
  onZoom,
}: {
  side: TextSide;
  images: (string | null)[];
  boxes: Map<number, Box[]>;
  zoom: number;
  paneRef: (element: HTMLDivElement | null) => void;
  onScroll: () => void;
  onWheel: (event: React.WheelEvent) => void;
  onZoom: (zoom: number) => void;
}) {
  const pinch = usePinchZoom(zoom, onZoom);
  return (
    <div
      ref={paneRef}
      onScroll={onScroll}
      onWheel={onWheel}
      {...pinch}
      data-testid="compare-pane"
      style={{
        // The page's own pinch would zoom the whole window instead of this pane.
        touchAction: 'pan-x pan-y',
        flex: 1,
        minWidth: 0,
        minHeight: 0,
        overflow: 'auto',
        background: 'var(--mantine-color-gray-1)',
        padding: 8,
      }}
    >
      <Text size="xs" fw={600} mb={4} style={{ color: side.highlightColor }}>
        {side.fileName}
      </Text>
      {side.pageSizes.map((size, index) => {
        const pageNumber = index + 1;
        const style: CSSProperties = {
          position: 'relative',
          width: `${zoom * 100}%`,
          aspectRatio: `${size.width} / ${size.height}`,
          margin: '0 auto 8px',
          background: 'white',
          boxShadow: '0 1px 3px rgba(0,0,0,0.2)',
        };
        const url = images[index];
        return (
          <div
            key={pageNumber}
            style={style}
            data-compare-page={pageNumber}
            data-rendered={url ? 'true' : 'false'}
          >
            {url && <img src={url} alt="" style={{ width: '100%', height: '100%', display: 'block' }} />}
            {(boxes.get(pageNumber) ?? []).map((box, boxIndex) => (
              <div
                key={boxIndex}
                data-testid="compare-highlight"
                style={{
                  position: 'absolute',
                  left: `${box.left * 100}%`,
                  top: `${box.top * 100}%`,
                  width: `${box.width * 100}%`,
                  height: `${box.height * 100}%`,
                  background: side.highlightColor,
                  opacity: 0.35,
                  borderRadius: 2,
                  pointerEvents: 'none',
                }}
              />
            ))}
          </div>
        );
      })}
    </div>
  );
}

/** The text result: both documents side by side with their changes marked, and the lists of changes. */
export function TextCompareView({ result }: { result: TextResult }) {
  const { t } = useTranslation();
  const images = usePageImages(result.base.fileId, result.comparison.fileId);
  const boxes = useMemo(
    () => ({ base: highlightBoxes(result.base), comparison: highlightBoxes(result.comparison) }),
    [result],
  );
  const [layout, setLayout] = useState<'side-by-side' | 'stacked'>('side-by-side');
  const [linked, setLinked] = useState(true);
  const [zoom, setZoom] = useState<Record<Side, number>>({ base: 1, comparison: 1 });
  const [pageText, setPageText] = useState('');
  const panes = useRef<Record<Side, HTMLDivElement | null>>({ base: null, comparison: null });
  const echo = useRef<Record<Side, boolean>>({ base: false, comparison: false });
  const offset = useRef(0);
  const { ref: viewRef, width: viewWidth } = useElementSize();
  const listsBelow = viewWidth > 0 && viewWidth < LISTS_BESIDE_MIN_WIDTH;

  const scrollPane = (side: Side, top: number) => {
    const pane = panes.current[side];
    if (!pane) return;
    echo.current[side] = true;
    pane.scrollTop = top;
  };

  const onScroll = (source: Side) => {
    if (echo.current[source]) {
      echo.current[source] = false;
      return;
    }
    if (!linked) return;
    const target: Side = source === 'base' ? 'comparison' : 'base';
    const from = panes.current[source];
    if (!from) return;
    const mapped = mapScroll(from.scrollTop, paneLayout(from), paneLayout(panes.current[target]));
    scrollPane(target, mapped + (source === 'base' ? offset.current : -offset.current));
  };

  const toggleLinked = () => {
    if (!linked) {
      const base = panes.current.base;
      const comparison = panes.current.comparison;
      if (base && comparison)
        offset.current =
          comparison.scrollTop - mapScroll(base.scrollTop, paneLayout(base), paneLayout(comparison));
    }
    setLinked(!linked);
  };

  // While unlinked, the arrow keys move both panes together.
  useShortcut(
    {
      id: 'compare-arrows',
      keyTest: (event) => event.key === 'ArrowDown' || event.key === 'ArrowUp',
      perform: (event) => {
        const step = event.key === 'ArrowDown' ? ARROW_STEP : -ARROW_STEP;
        for (const side of SIDES) panes.current[side]?.scrollBy({ top: step });
        event.preventDefault();
      },
    },
    !linked,
  );

  const onWheel = (side: Side) => (event: React.WheelEvent) => {
    if (!event.ctrlKey) return;
    setZoom((current) => ({ ...current, [side]: zoomAfterWheel(current[side], event.deltaY) }));
  };

  const scrollToPage = (side: Side, pageNumber: number, share = 0) => {
    const pane = panes.current[side];
    const page = pane?.querySelector<HTMLElement>(`[data-compare-page="${pageNumber}"]`);
    if (!pane || !page) return;
    scrollPane(side, pageScrollTarget(page.offsetTop + share * page.offsetHeight, pane.clientHeight));
  };

  const basePages = result.base.pageSizes.length;
  const comparisonPages = result.comparison.pageSizes.length;
  useEffect(() => {
    const { page } = clampPageField(pageText, basePages, comparisonPages);
    if (page === null) return;
    const timer = setTimeout(() => {
      const rendered = images.base[page - 1] && images.comparison[page - 1];
      if (!rendered)
        showToast({
          id: 'compare-not-rendered',
          alertType: 'warning',
          title: t('compare.pageNotRendered.title', 'Page not rendered yet'),
          body: t(
            'compare.pageNotRendered.body',
            'Some pages are still rendering. Navigation will snap once they are ready.',
          ),
          durationMs: 2500,
        });
      for (const side of SIDES) scrollToPage(side, page);
    }, PAGE_FIELD_DELAY_MS);
    return () => clearTimeout(timer);
    // Only a new page number moves the panes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [pageText]);

  const showChange = (change: Change) => {
    for (const side of SIDES) {
      const own = change[side];
      const other = change[side === 'base' ? 'comparison' : 'base'];
      const pageNumber = own?.page ?? other?.page;
      if (!pageNumber) continue;
      const ownBox = own ? boxes[side].get(own.page)?.[0] : undefined;
      scrollToPage(side, Math.min(pageNumber, result[side].pageSizes.length), ownBox?.top ?? 0);
    }
  };

  return (
    <Stack gap={0} style={{ height: '100%', minHeight: 0 }} data-testid="compare-text-view">
      <Group p="xs" gap="sm" justify="space-between" wrap="wrap">
        <Group gap="xs">
          <Badge color="red" variant="light" data-testid="compare-total-removed">
            {t('compare.totals.removed', '{{count}} removed', { count: result.totals.removed })}
          </Badge>
          <Badge color="green" variant="light" data-testid="compare-total-added">
            {t('compare.totals.added', '{{count}} added', { count: result.totals.added })}
          </Badge>
        </Group>
        <Group gap="xs">
          <TextInput
            size="xs"
            w={90}
            placeholder={t('compare.page.placeholder', 'Page')}
            value={pageText}
            onChange={(event) =>
              setPageText(clampPageField(event.currentTarget.value, basePages, comparisonPages).text)
            }
            aria-label={t('compare.page.label', 'Go to page')}
            data-testid="compare-page-field"
          />
          <Tooltip
            label={
              linked
                ? t('compare.unlink', 'Scroll panes separately')
                : t('compare.link', 'Scroll panes together')
            }
          >
            <ActionIcon
              variant="default"
              onClick={toggleLinked}
              data-testid="compare-link"
              aria-pressed={linked}
            >
              {linked ? <Link size={16} /> : <Unlink size={16} />}
            </ActionIcon>
          </Tooltip>
          <SegmentedControl
            size="xs"
            value={layout}
            onChange={(value) => setLayout(value as typeof layout)}
            data={[
              { value: 'side-by-side', label: t('compare.layout.sideBySide', 'Side by side') },
              { value: 'stacked', label: t('compare.layout.stacked', 'Stacked') },
            ]}
          />
        </Group>
      </Group>
      {result.warnings.map((warning) => (
        <Text key={warning} size="xs" c="orange" px="xs" data-testid="compare-warning">
          {warning}
        </Text>
      ))}
      <div
        ref={viewRef}
        style={{
          display: 'flex',
          flexDirection: listsBelow ? 'column' : 'row',
          flex: 1,
          minHeight: 0,
          gap: 8,
          padding: 8,
        }}
      >
        <div
          style={{
            display: 'flex',
            flexDirection: layout === 'stacked' ? 'column' : 'row',
            flex: 1,
            minWidth: 0,
            minHeight: 0,
            gap: 8,
          }}
        >
          {SIDES.map((side) => (
            <Pane
              key={side}
              side={result[side]}
              images={images[side]}
              boxes={boxes[side]}
              zoom={zoom[side]}
              paneRef={(element) => {
                panes.current[side] = element;
              }}
              onScroll={() => onScroll(side)}
              onWheel={onWheel(side)}
              onZoom={(value) => setZoom((current) => ({ ...current, [side]: value }))}
            />
          ))}
        </div>
        <ChangeLists changes={result.changes} onSelect={showChange} below={listsBelow} />
      </div>
    </Stack>
  );
}
