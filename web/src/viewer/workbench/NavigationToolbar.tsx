// The floating toolbar at the bottom centre: page navigation, zoom and the view toggles.
import { ActionIcon, Group, Menu, Paper, Slider, Text, TextInput, Tooltip } from '@mantine/core';
import {
  ChevronFirst,
  ChevronLast,
  ChevronLeft,
  ChevronRight,
  Columns2,
  Contrast,
  MoreHorizontal,
  ZoomIn,
  ZoomOut,
} from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { SLIDER, sliderPercent } from '../zoom/zoomMath';
import { pageFieldWidth, parsePageInput } from './pageField';

/** Below this width of the viewer the zoom and view controls fold into a menu. */
export const NARROW_VIEWER_PX = 600;

export interface NavigationToolbarProps {
  currentPage: number;
  totalPages: number;
  zoomPercent: number;
  isDualPage: boolean;
  onGoToPage: (page: number) => void;
  onZoomIn: () => void;
  onZoomOut: () => void;
  /** A zoom factor from the slider (1 = 100 %). */
  onZoomTo: (factor: number) => void;
  /** The viewer is narrow: zoom and view controls go into the overflow menu. */
  narrow?: boolean;
  onToggleDualPage: () => void;
  onCycleRenderMode: () => void;
}

export function NavigationToolbar(props: NavigationToolbarProps) {
  const { t } = useTranslation();
  const { currentPage, totalPages, zoomPercent, onGoToPage } = props;
  const [draft, setDraft] = useState(String(currentPage));
  useEffect(() => setDraft(String(currentPage)), [currentPage]);
  // The slider follows the zoom except while it is being dragged.
  const [sliding, setSliding] = useState<number | null>(null);

  const commit = () => {
    const page = parsePageInput(draft, totalPages);
    if (page === null) setDraft(String(currentPage));
    else onGoToPage(page);
  };
  const atStart = currentPage <= 1;
  const atEnd = currentPage >= totalPages;
  const button = (label: string, icon: React.ReactNode, onClick: () => void, disabled = false) => (
    <Tooltip label={label} withArrow>
      <ActionIcon variant="subtle" aria-label={label} onClick={onClick} disabled={disabled}>
        {icon}
      </ActionIcon>
    </Tooltip>
  );

  const zoomSlider = (width: number) => (
    <Slider
      w={width}
      size="xs"
      min={SLIDER.min}
      max={SLIDER.max}
      step={SLIDER.step}
      value={sliding ?? sliderPercent(zoomPercent)}
      label={(value) => `${value}%`}
      thumbLabel={t('viewer.zoomSlider', 'Zoom')}
      onChange={setSliding}
      onChangeEnd={(value) => {
        setSliding(null);
        props.onZoomTo(value / 100);
      }}
    />
  );

  return (
    <Paper className="vq-viewer-toolbar" shadow="md" radius="xl" px="sm" py={4} withBorder>
      <Group gap={4} wrap="nowrap">
        {button(
          t('viewer.firstPage', 'First page'),
          <ChevronFirst size={18} />,
          () => onGoToPage(1),
          atStart,
        )}
        {button(
          t('viewer.previousPage', 'Previous page'),
          <ChevronLeft size={18} />,
          () => onGoToPage(currentPage - 1),
          atStart,
        )}
        <TextInput
          aria-label={t('viewer.pageNumber', 'Page number')}
          value={draft}
          size="xs"
          styles={{ input: { textAlign: 'center', width: pageFieldWidth(totalPages), padding: 0 } }}
          onChange={(event) => setDraft(event.currentTarget.value)}
          onBlur={commit}
          onKeyDown={(event) => {
            if (event.key === 'Enter') commit();
          }}
        />
        <Text size="sm" c="dimmed" style={{ whiteSpace: 'nowrap' }} data-testid="viewer-page-count">
          / {totalPages}
        </Text>
        {button(
          t('viewer.nextPage', 'Next page'),
          <ChevronRight size={18} />,
          () => onGoToPage(currentPage + 1),
          atEnd,
        )}
        {button(
          t('viewer.lastPage', 'Last page'),
          <ChevronLast size={18} />,
          () => onGoToPage(totalPages),
          atEnd,
        )}
        {props.narrow ? (
          <Menu position="top" withinPortal>
            <Menu.Target>
              <ActionIcon variant="subtle" aria-label={t('viewer.moreControls', 'More view controls')}>
                <MoreHorizontal size={18} />
              </ActionIcon>
            </Menu.Target>
            <Menu.Dropdown data-testid="viewer-toolbar-overflow">
              <Menu.Label>
                <Group justify="space-between" gap="xs" wrap="nowrap">
                  {zoomSlider(120)}
                  <Text size="sm" data-testid="viewer-zoom-percent">
                    {zoomPercent}%
                  </Text>
                </Group>
              </Menu.Label>
              <Menu.Item
                leftSection={<ZoomOut size={16} />}
                onClick={props.onZoomOut}
                closeMenuOnClick={false}
              >
                {t('viewer.zoomOut', 'Zoom out')}
              </Menu.Item>
              <Menu.Item leftSection={<ZoomIn size={16} />} onClick={props.onZoomIn} closeMenuOnClick={false}>
                {t('viewer.zoomIn', 'Zoom in')}
              </Menu.Item>
              <Menu.Item
                leftSection={<Columns2 size={16} />}
                onClick={props.onToggleDualPage}
                disabled={totalPages < 2}
                aria-pressed={props.isDualPage}
              >
                {t('viewer.dualPage', 'Dual page')}
              </Menu.Item>
              <Menu.Item leftSection={<Contrast size={16} />} onClick={props.onCycleRenderMode}>
                {t('viewer.renderMode', 'Change page colors')}
              </Menu.Item>
            </Menu.Dropdown>
          </Menu>
        ) : (
          <>
            <span className="vq-viewer-toolbar-divider" />
            {button(t('viewer.zoomOut', 'Zoom out'), <ZoomOut size={18} />, props.onZoomOut)}
            {zoomSlider(96)}
            <Text size="sm" w={48} ta="center" data-testid="viewer-zoom-percent">
              {zoomPercent}%
            </Text>
            {button(t('viewer.zoomIn', 'Zoom in'), <ZoomIn size={18} />, props.onZoomIn)}
            <span className="vq-viewer-toolbar-divider" />
            <Tooltip label={t('viewer.dualPage', 'Dual page')} withArrow>
              <ActionIcon
                variant={props.isDualPage ? 'filled' : 'subtle'}
                aria-label={t('viewer.dualPage', 'Dual page')}
                aria-pressed={props.isDualPage}
                onClick={props.onToggleDualPage}
                disabled={totalPages < 2}
              >
                <Columns2 size={18} />
              </ActionIcon>
            </Tooltip>
            {button(
              t('viewer.renderMode', 'Change page colors'),
              <Contrast size={18} />,
              props.onCycleRenderMode,
            )}
          </>
        )}
      </Group>
    </Paper>
  );
}
