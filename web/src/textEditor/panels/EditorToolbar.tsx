import { ActionIcon, Button, Group, Menu, Text, Tooltip } from '@mantine/core';
import { useElementSize } from '@mantine/hooks';
import {
  Ellipsis,
  Image,
  Keyboard,
  MoveHorizontal,
  Search,
  Table,
  Type,
  ZoomIn,
  ZoomOut,
  type LucideIcon,
} from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { insertPickedImage } from '../dialogs/insertPickedImage';
import { clampScale } from '../stage/deviceScale';
import { FIT_PADDING_WIDE_PX, firstPageWidth, fitScale, stageWidthSeam } from '../stage/fitZoom';
import type { EditorMode } from '../store/editorStore';
import { editorStore } from '../store/storeInstance';
import { useEditorFields } from '../store/useEditorState';

/** Below this width the less used items (zoom and the shortcuts help) go into the "More" menu. */
export const TOOLBAR_OVERFLOW_WIDTH = 900;
const ZOOM_STEP = 0.25;

const isMac = () => typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform);

function zoomBy(step: number): void {
  const store = editorStore();
  store.setRenderScale(clampScale(store.getState().renderScale + step));
}

/** Zooms so that the first page fills the stage's width. */
function fitToWidth(): void {
  const store = editorStore();
  const fitted = fitScale(stageWidthSeam.get(), firstPageWidth(store.getState().pages), FIT_PADDING_WIDE_PX);
  if (fitted !== null) store.setRenderScale(fitted);
}

/** Arms a click on the page to add something; a second press returns to selecting. */
function ModeButton({
  mode,
  idle,
  armed,
  icon: Icon,
}: {
  mode: EditorMode;
  idle: string;
  armed: string;
  icon: LucideIcon;
}) {
  const state = useEditorFields('mode', 'hasDocument');
  const on = state.mode === mode;
  return (
    <Button
      size="compact-sm"
      variant={on ? 'filled' : 'light'}
      leftSection={<Icon size={14} />}
      disabled={!state.hasDocument}
      onClick={() => editorStore().setMode(on ? 'select' : mode)}
    >
      {on ? armed : idle}
    </Button>
  );
}

/** Adding text, tables and images, find, zoom and the shortcuts help, above the page stage. */
export function EditorToolbar() {
  const { t } = useTranslation();
  const { ref, width } = useElementSize();
  const state = useEditorFields('hasDocument', 'renderScale', 'findOpen');
  const store = editorStore();
  const disabled = !state.hasDocument;
  // Until the first measure the width reads 0: show the wide form rather than flash the menu.
  const overflow = width > 0 && width < TOOLBAR_OVERFLOW_WIDTH;
  const zoomOutLabel = t('pdfTextEditor.zoom.out', 'Zoom out');
  const zoomInLabel = t('pdfTextEditor.zoom.in', 'Zoom in');
  const resetLabel = t('pdfTextEditor.zoom.reset', 'Reset zoom to 100%');
  const fitLabel = t('pdfTextEditor.zoom.fit', 'Fit page width');
  const helpLabel = t('pdfTextEditor.toolbar.help', 'Keyboard shortcuts (?)');
  const percent = `${Math.round(state.renderScale * 100)}%`;
  return (
    <Group
      ref={ref}
      className="vq-editor-toolbar"
      gap={6}
      px="sm"
      py={4}
      wrap="nowrap"
      data-testid="text-editor-toolbar"
      data-overflow={overflow}
      style={{ borderBottom: '1px solid var(--mantine-color-gray-3)' }}
    >
      <ModeButton
        mode="addText"
        idle={t('pdfTextEditor.toolbar.addText', 'Add a text box - then click the page')}
        armed={t('pdfTextEditor.toolbar.addTextArmed', 'Click page to add text')}
        icon={Type}
      />
      <ModeButton
        mode="addTable"
        idle={t('pdfTextEditor.toolbar.addTable', 'Add table')}
        armed={t('pdfTextEditor.toolbar.addTableArmed', 'Click page to add a table')}
        icon={Table}
      />
      <Button
        size="compact-sm"
        variant="light"
        leftSection={<Image size={14} />}
        disabled={disabled}
        onClick={() => void insertPickedImage()}
      >
        {t('pdfTextEditor.panel.image', 'Image')}
      </Button>
      <Button
        size="compact-sm"
        variant={state.findOpen ? 'filled' : 'light'}
        leftSection={<Search size={14} />}
        disabled={disabled}
        onClick={() => store.setFindOpen(!state.findOpen)}
      >
        {t('pdfTextEditor.panel.find', 'Find ({{shortcut}})', { shortcut: isMac() ? '⌘F' : 'Ctrl+F' })}
      </Button>
      <div style={{ flex: 1 }} />
      {overflow ? (
        <Menu position="bottom-end">
          <Menu.Target>
            <ActionIcon variant="subtle" aria-label={t('pdfTextEditor.toolbar.more', 'More')}>
              <Ellipsis size={16} />
            </ActionIcon>
          </Menu.Target>
          <Menu.Dropdown>
            <Menu.Item leftSection={<ZoomOut size={14} />} onClick={() => zoomBy(-ZOOM_STEP)}>
              {zoomOutLabel}
            </Menu.Item>
            <Menu.Item leftSection={<ZoomIn size={14} />} onClick={() => zoomBy(ZOOM_STEP)}>
              {zoomInLabel}
            </Menu.Item>
            <Menu.Item onClick={() => store.setRenderScale(1)}>{resetLabel}</Menu.Item>
            <Menu.Item leftSection={<MoveHorizontal size={14} />} disabled={disabled} onClick={fitToWidth}>
              {fitLabel}
            </Menu.Item>
            <Menu.Divider />
            <Menu.Item leftSection={<Keyboard size={14} />} onClick={() => store.setHelpOpen(true)}>
              {helpLabel}
            </Menu.Item>
          </Menu.Dropdown>
        </Menu>
      ) : (
        <Group gap={4} wrap="nowrap">
          <Tooltip label={zoomOutLabel}>
            <ActionIcon variant="subtle" aria-label={zoomOutLabel} onClick={() => zoomBy(-ZOOM_STEP)}>
              <ZoomOut size={16} />
            </ActionIcon>
          </Tooltip>
          <Tooltip label={resetLabel}>
            <Button size="compact-sm" variant="subtle" onClick={() => store.setRenderScale(1)}>
              {percent}
            </Button>
          </Tooltip>
          <Tooltip label={zoomInLabel}>
            <ActionIcon variant="subtle" aria-label={zoomInLabel} onClick={() => zoomBy(ZOOM_STEP)}>
              <ZoomIn size={16} />
            </ActionIcon>
          </Tooltip>
          <Tooltip label={fitLabel}>
            <ActionIcon variant="subtle" aria-label={fitLabel} disabled={disabled} onClick={fitToWidth}>
              <MoveHorizontal size={16} />
            </ActionIcon>
          </Tooltip>
          <Tooltip label={helpLabel}>
            <ActionIcon variant="subtle" aria-label={helpLabel} onClick={() => store.setHelpOpen(true)}>
              <Keyboard size={16} />
            </ActionIcon>
          </Tooltip>
        </Group>
      )}
      {overflow && (
        <Text size="xs" c="dimmed">
          {percent}
        </Text>
      )}
    </Group>
  );
}
