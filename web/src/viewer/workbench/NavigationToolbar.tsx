// The floating toolbar at the bottom centre: page navigation, zoom and the view toggles.
import { ActionIcon, Group, Paper, Text, TextInput, Tooltip } from '@mantine/core';
import {
  ChevronFirst,
  ChevronLast,
  ChevronLeft,
  ChevronRight,
  Columns2,
  Contrast,
  ZoomIn,
  ZoomOut,
} from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { pageFieldWidth, parsePageInput } from './pageField';

export interface NavigationToolbarProps {
  currentPage: number;
  totalPages: number;
  zoomPercent: number;
  isDualPage: boolean;
  onGoToPage: (page: number) => void;
  onZoomIn: () => void;
  onZoomOut: () => void;
  onToggleDualPage: () => void;
  onCycleRenderMode: () => void;
}

export function NavigationToolbar(props: NavigationToolbarProps) {
  const { t } = useTranslation();
  const { currentPage, totalPages, zoomPercent, onGoToPage } = props;
  const [draft, setDraft] = useState(String(currentPage));
  useEffect(() => setDraft(String(currentPage)), [currentPage]);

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
        <span className="vq-viewer-toolbar-divider" />
        {button(t('viewer.zoomOut', 'Zoom out'), <ZoomOut size={18} />, props.onZoomOut)}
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
          t('viewer.renderMode', 'Change page colours'),
          <Contrast size={18} />,
          props.onCycleRenderMode,
        )}
      </Group>
    </Paper>
  );
}
