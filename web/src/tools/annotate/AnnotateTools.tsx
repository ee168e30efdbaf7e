// The annotate panel's content: tool buttons in groups, the active tool's settings,
// undo and redo, clearing, and saving into the PDF.
import {
  ActionIcon,
  Button,
  ColorInput,
  FileButton,
  Group,
  Menu,
  SegmentedControl,
  Slider,
  Stack,
  Text,
  Tooltip,
} from '@mantine/core';
import { MessageSquare, MoreHorizontal, MousePointer2, Redo2, Undo2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useShortcut } from '../../services/keyboard/useShortcut';
import { showToast } from '../../ui/toasts/toastStore';
import { pastedCopy, type PendingAnnotation } from '../../viewer/annotation/annotationHistory';
import { alignmentChoices } from '../../viewer/annotation/AnnotationMenu';
import { BorderToggle } from '../../viewer/annotation/BorderToggle';
import {
  fileLookPatch,
  keepsToolOnSelect,
  panelStyleOf,
  selectedLookOf,
  type PanelPatch,
} from '../../viewer/annotation/selectionStyle';
import {
  ANNOTATION_TOOLS,
  annotationTool,
  TOOL_GROUPS,
  type TextAlign,
  type ToolId,
} from '../../viewer/annotation/annotationTools';
import { toolStyle } from '../../viewer/annotation/toolStyles';
import { useViewer } from '../../viewer/context/ViewerProvider';
import type { ActiveTool } from '../../viewer/editing/editStore';
import { ConfirmClearModal } from '../../viewer/editing/ConfirmClearModal';
import { useEditStore } from '../../viewer/editing/useEditState';
import { stampDisplaySize } from '../../viewer/annotation/stampSize';
import {
  clearDocumentAnnotations,
  copyableAnnotation,
  deleteWithNotice,
  reshapeAnnotation,
} from '../../viewer/existing/annotationModel';

export function AnnotateTools() {
  const { t } = useTranslation();
  const viewer = useViewer();
  const store = useEditStore();
  const { activeTool, selectedId, styles, isSaving } = store.getState();
  const hidden = !viewer.flags.isAnnotationsVisible;
  const [confirmClear, setConfirmClear] = useState(false);
  const [copied, setCopied] = useState<PendingAnnotation | null>(null);
  const { setAnnotationMode } = viewer;

  // Entering the tool starts in "select" with annotation mode on (or keeps the comment
  // tool the comments list asked for); leaving ends both.
  useEffect(() => {
    const keep = store.getState().activeTool === 'textComment';
    store.set({ activeTool: keep ? 'textComment' : 'select', isRedactionMode: false });
    setAnnotationMode(true);
    return () => {
      store.set({ activeTool: 'select' });
      setAnnotationMode(false);
    };
  }, [store, setAnnotationMode]);

  const groups = TOOL_GROUPS.map((group) => ({
    title: group.title(t),
    tools: Object.values(ANNOTATION_TOOLS).filter((tool) => tool.group === group.id),
  }));
  const stampTool = ANNOTATION_TOOLS.stamp;
  const StampIcon = stampTool.icon;

  // A chosen picture becomes the stamp tool's; the next click on a page places it.
  const chooseStamp = async (file: File | null) => {
    if (!file) {
      store.set({ stampImage: null, activeTool: 'select' });
      return;
    }
    try {
      const src = await new Promise<string>((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(String(reader.result));
        reader.onerror = () => reject(reader.error ?? new Error('unreadable'));
        reader.readAsDataURL(file);
      });
      const natural = await new Promise<{ width: number; height: number } | null>((resolve) => {
        const image = new Image();
        image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight });
        image.onerror = () => resolve(null);
        image.src = src;
      });
      store.set({
        stampImage: { src, ...stampDisplaySize(natural) },
        activeTool: stampTool.id,
        selectedId: null,
      });
    } catch (error) {
      console.error('Failed to load stamp image', error);
    }
  };

  const activate = (tool: ActiveTool) => {
    window.getSelection()?.removeAllRanges();
    // A drawing tool needs the presses that pan mode would turn into drags.
    if (tool !== 'select') viewer.panActions.disablePan();
    store.set({ activeTool: tool, selectedId: null });
    if (annotationTool(tool)?.comment) viewer.setSidebarOpen('comments', true);
  };

  const selected = selectedId ? selectedLookOf(store, selectedId) : null;
  // The settings show the selected annotation's tool, else the active tool's.
  const settingsTool: ToolId | null = selected ? selected.tool : (annotationTool(activeTool)?.id ?? null);
  const settings = settingsTool ? ANNOTATION_TOOLS[settingsTool].settings : null;
  const style = settingsTool ? toolStyle(settingsTool, styles[settingsTool]) : null;
  const change = (patch: PanelPatch) => {
    if (!settingsTool) return;
    store.setStyle(settingsTool, patch);
    if (!selected || !selectedId) return;
    if (!selected.ownOfFile) store.history.update(selectedId, patch);
    else {
      const look = fileLookPatch(selected.subtype, patch);
      if (Object.keys(look).length > 0) reshapeAnnotation(store, selectedId, look);
    }
  };

  // A newly selected annotation's look becomes its tool's style in the panel; selecting
  // one that is not text markup or ink ends the drawing tool.
  useEffect(() => {
    if (!selectedId) return;
    const look = selectedLookOf(store, selectedId);
    if (!look) return;
    store.setStyle(look.tool, panelStyleOf(look));
    const active = store.getState().activeTool;
    if (active !== 'select' && !keepsToolOnSelect(look.tool)) store.set({ activeTool: 'select' });
  }, [store, selectedId]);

  // Delete removes the selection; Ctrl/Cmd+C and +V copy and paste it, 20 units off.
  useShortcut({
    id: 'annotation-edit',
    keyTest: (event) =>
      event.key === 'Delete' ||
      event.key === 'Backspace' ||
      ((event.ctrlKey || event.metaKey) && ['c', 'v'].includes(event.key.toLowerCase())),
    perform: (event) => {
      const id = store.getState().selectedId;
      const command = event.ctrlKey || event.metaKey;
      if ((event.key === 'Delete' || event.key === 'Backspace') && id) {
        event.preventDefault();
        deleteWithNotice(store, id);
      } else if (command && event.key.toLowerCase() === 'c' && id && !window.getSelection()?.toString()) {
        const current = copyableAnnotation(store, id);
        if (current) setCopied(current);
      } else if (command && event.key.toLowerCase() === 'v' && copied) {
        event.preventDefault();
        // Copied in another file: a page this one lacks would only make every save fail.
        if (copied.pageIndex >= viewer.getScrollState().totalPages) return;
        const copy = pastedCopy(copied);
        store.history.add(copy);
        store.set({ selectedId: copy.id });
      } else return false;
    },
  });

  const clearAll = () => {
    setConfirmClear(false);
    try {
      const { available, cleared } = clearDocumentAnnotations(store);
      if (!available) {
        showToast({
          alertType: 'error',
          title: t('annotation.notReady', 'Annotations are not ready'),
          body: t('annotation.notReadyBody', 'The annotation layer is still loading. Try again in a moment.'),
        });
        return;
      }
      if (!cleared) {
        showToast({
          alertType: 'neutral',
          title: t('annotation.nothingToClear', 'No annotations to clear'),
          body: t(
            'annotation.nothingToClearBody',
            'There are no annotations currently loaded in the editor.',
          ),
        });
        return;
      }
      showToast({
        alertType: 'success',
        title: t('annotation.cleared', 'All annotations cleared'),
        body: t(
          'annotation.clearedBody',
          'Please save changes to persist the annotation removal in the PDF.',
        ),
      });
    } catch (error) {
      showToast({
        alertType: 'error',
        title: t('annotation.clearFailed', 'Could not clear annotations'),
        body: error instanceof Error ? error.message : String(error),
      });
    }
  };

  return (
    <Stack gap="sm" data-testid="annotate-tools" data-keeps-selection>
      {groups.map((group) => (
        <Stack key={group.title} gap={4}>
          <Text size="xs" fw={600} c="dimmed">
            {group.title}
          </Text>
          <Group gap={4}>
            {group.tools.map(({ id, label: labelOf, icon: Icon }) => {
              const label = labelOf(t);
              return (
                <Tooltip key={id} label={label} withArrow>
                  <ActionIcon
                    size="lg"
                    variant={activeTool === id ? 'filled' : 'default'}
                    aria-label={label}
                    aria-pressed={activeTool === id}
                    disabled={hidden}
                    onClick={() => activate(activeTool === id ? 'select' : id)}
                  >
                    <Icon size={18} />
                  </ActionIcon>
                </Tooltip>
              );
            })}
          </Group>
        </Stack>
      ))}
      <Group gap={4}>
        <FileButton onChange={(file) => void chooseStamp(file)} accept="image/*">
          {(props) => (
            <Tooltip label={stampTool.label(t)} withArrow>
              <ActionIcon
                {...props}
                size="lg"
                variant={activeTool === stampTool.id ? 'filled' : 'default'}
                aria-label={stampTool.label(t)}
                disabled={hidden}
              >
                <StampIcon size={18} />
              </ActionIcon>
            </Tooltip>
          )}
        </FileButton>
        <Button
          size="xs"
          variant={activeTool === 'select' ? 'filled' : 'default'}
          leftSection={<MousePointer2 size={14} />}
          disabled={hidden}
          onClick={() => activate('select')}
        >
          {t('annotation.selectAndEdit', 'Select and Edit')}
        </Button>
        <ActionIcon
          variant="default"
          size="lg"
          aria-label={t('annotation.undo', 'Undo')}
          disabled={!store.history.canUndo}
          onClick={() => store.history.undo()}
        >
          <Undo2 size={16} />
        </ActionIcon>
        <ActionIcon
          variant="default"
          size="lg"
          aria-label={t('annotation.redo', 'Redo')}
          disabled={!store.history.canRedo}
          onClick={() => store.history.redo()}
        >
          <Redo2 size={16} />
        </ActionIcon>
        {selectedId && (
          <Tooltip label={t('annotation.commentOnSelection', 'Comment')} withArrow>
            <ActionIcon
              variant="default"
              size="lg"
              aria-label={t('annotation.commentOnSelection', 'Comment')}
              onClick={() => {
                store.set({ focusCommentId: selectedId });
                viewer.setSidebarOpen('comments', true);
              }}
            >
              <MessageSquare size={16} />
            </ActionIcon>
          </Tooltip>
        )}
        <Menu position="bottom-end">
          <Menu.Target>
            <ActionIcon variant="default" size="lg" aria-label={t('annotation.more', 'More')}>
              <MoreHorizontal size={16} />
            </ActionIcon>
          </Menu.Target>
          <Menu.Dropdown>
            <Menu.Item onClick={() => setConfirmClear(true)}>
              {t('annotation.clearAll', 'Clear all annotations')}
            </Menu.Item>
          </Menu.Dropdown>
        </Menu>
      </Group>

      {style && settings && (
        <Stack gap={6} data-testid="annotation-settings">
          <ColorInput
            size="xs"
            label={
              settings.textBox ? t('annotation.textColour', 'Text color') : t('annotation.colour', 'Color')
            }
            value={style.color}
            onChange={(color) => change({ color })}
          />
          {style.fillColor !== undefined && (
            <ColorInput
              size="xs"
              label={t('annotation.fillColour', 'Fill color')}
              value={style.fillColor}
              onChange={(fillColor) => change({ fillColor })}
            />
          )}
          {!settings.textBox && (
            <>
              <Text size="xs">{t('annotation.opacity', 'Opacity')}</Text>
              <Slider
                min={10}
                max={100}
                value={Math.round(style.opacity * 100)}
                onChange={(value) => change({ opacity: value / 100 })}
                aria-label={t('annotation.opacity', 'Opacity')}
              />
            </>
          )}
          {settings.width && (
            <>
              <Text size="xs">{t('annotation.width', 'Width')}</Text>
              <Slider
                min={settings.width.border ? 0 : 1}
                max={settings.width.max}
                value={style.strokeWidth}
                onChange={(strokeWidth) => change({ strokeWidth })}
                aria-label={t('annotation.width', 'Width')}
              />
              {settings.width.border && (
                <BorderToggle width={style.strokeWidth} onChange={(strokeWidth) => change({ strokeWidth })} />
              )}
            </>
          )}
          {settings.fontAndAlignment && (
            <>
              <Text size="xs">{t('annotation.fontSize', 'Font size')}</Text>
              <Slider
                min={8}
                max={32}
                value={style.fontSize ?? 14}
                onChange={(fontSize) => change({ fontSize })}
                aria-label={t('annotation.fontSize', 'Font size')}
              />
              <Text size="xs">{t('annotation.alignment', 'Alignment')}</Text>
              <SegmentedControl
                size="xs"
                value={String(style.textAlign ?? 0)}
                onChange={(value) => change({ textAlign: Number(value) as TextAlign })}
                data={alignmentChoices(t)}
                aria-label={t('annotation.alignment', 'Alignment')}
              />
            </>
          )}
          {settings.textBox && (
            <Group gap={6} align="flex-end" wrap="nowrap">
              <ColorInput
                size="xs"
                style={{ flex: 1 }}
                label={t('annotation.backgroundColour', 'Background color')}
                placeholder={t('annotation.noBackground', 'No background')}
                value={
                  style.backgroundColor && style.backgroundColor !== 'transparent'
                    ? style.backgroundColor
                    : ''
                }
                onChange={(backgroundColor) => change({ backgroundColor: backgroundColor || 'transparent' })}
              />
              <Button
                size="xs"
                variant="default"
                disabled={!style.backgroundColor || style.backgroundColor === 'transparent'}
                onClick={() => change({ backgroundColor: 'transparent' })}
              >
                {t('annotation.removeBackground', 'Remove background')}
              </Button>
            </Group>
          )}
        </Stack>
      )}

      <Button
        onClick={() => void viewer.applyChanges().catch(() => undefined)}
        disabled={!store.isDirty || isSaving}
        loading={isSaving}
        data-testid="annotation-save"
      >
        {t('annotation.saveChanges', 'Save Changes')}
      </Button>

      <ConfirmClearModal
        opened={confirmClear}
        onClose={() => setConfirmClear(false)}
        title={t('annotation.clearAllTitle', 'Clear all annotations?')}
        body={t(
          'annotation.clearAllBody',
          'This removes all annotations currently loaded in the editor. Please save changes to persist this in the PDF.',
        )}
        confirmLabel={t('annotation.clear', 'Clear')}
        onConfirm={clearAll}
      />
    </Stack>
  );
}
