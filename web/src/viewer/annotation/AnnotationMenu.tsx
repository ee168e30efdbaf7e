// The menu below the selected annotation: its comment, colours, opacity and width as
// its kind has them, and delete. It sits 8 px under the annotation, centred, in the
// page's own coordinates, so scrolling and zooming carry it along.
import {
  ActionIcon,
  Button,
  ColorSwatch,
  Group,
  Popover,
  SimpleGrid,
  Slider,
  Stack,
  Text,
  Tooltip,
} from '@mantine/core';
import { MessageSquare, Pipette, SlidersHorizontal, Trash2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useViewer } from '../context/ViewerProvider';
import type { EditStore } from '../editing/editStore';
import { deleteWithNotice, reshapeAnnotation } from '../existing/annotationModel';
import { colourPatch, MENU_CONTROLS, swatchesFor, type ColourSlot, type MenuKind } from './menuKind';

export interface MenuTarget {
  id: string;
  kind: MenuKind;
  /** One of the file's own annotations rather than one made since the last save. */
  ownOfFile: boolean;
  colours: Partial<Record<ColourSlot, string | null | undefined>>;
  opacity: number;
  strokeWidth: number;
}

/** Elements a pointer-down may land on without ending the selection. */
export const KEEPS_SELECTION =
  '.vq-annotation-menu, .vq-selection-frame, .vq-annotation, [data-keeps-selection], [data-sidebar="comments"], .mantine-Popover-dropdown';

interface EyeDropperLike {
  open(): Promise<{ sRGBHex: string }>;
}

function ColourButton({
  slot,
  value,
  onPick,
}: {
  slot: ColourSlot;
  value: string | null | undefined;
  onPick: (colour: string) => void;
}) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const labels: Record<ColourSlot, string> = {
    colour: t('annotation.menu.colour', 'Colour'),
    stroke: t('annotation.menu.strokeColour', 'Stroke colour'),
    fill: t('annotation.menu.fillColour', 'Fill colour'),
    text: t('annotation.menu.textColour', 'Text colour'),
    background: t('annotation.menu.backgroundColour', 'Background colour'),
  };
  const dropper = (window as unknown as { EyeDropper?: new () => EyeDropperLike }).EyeDropper;
  const pick = (colour: string) => {
    setOpen(false);
    onPick(colour);
  };
  return (
    <Popover opened={open} onChange={setOpen} position="bottom" withinPortal>
      <Popover.Target>
        <Tooltip label={labels[slot]} withArrow>
          <ActionIcon variant="subtle" aria-label={labels[slot]} onClick={() => setOpen((shown) => !shown)}>
            <ColorSwatch color={value && value !== 'transparent' ? value : '#ffffff'} size={16} />
          </ActionIcon>
        </Tooltip>
      </Popover.Target>
      <Popover.Dropdown>
        <SimpleGrid cols={5} spacing={6}>
          {swatchesFor(slot).map((swatch) => (
            <ColorSwatch
              key={swatch}
              component="button"
              type="button"
              color={swatch === 'transparent' ? '#ffffff' : swatch}
              size={22}
              data-swatch={swatch}
              aria-label={swatch === 'transparent' ? t('annotation.menu.transparent', 'Transparent') : swatch}
              style={
                swatch === 'transparent'
                  ? {
                      backgroundImage:
                        'linear-gradient(135deg, transparent 45%, #e03131 45%, #e03131 55%, transparent 55%)',
                    }
                  : undefined
              }
              onClick={() => pick(swatch)}
            />
          ))}
        </SimpleGrid>
        {dropper && (
          <ActionIcon
            mt={6}
            variant="default"
            aria-label={t('annotation.menu.pickFromScreen', 'Pick a colour from the screen')}
            onClick={() => {
              void new dropper()
                .open()
                .then(({ sRGBHex }) => pick(sRGBHex))
                .catch(() => undefined);
            }}
          >
            <Pipette size={14} />
          </ActionIcon>
        )}
      </Popover.Dropdown>
    </Popover>
  );
}

export function AnnotationMenu({
  store,
  target,
  left,
  top,
}: {
  store: EditStore;
  target: MenuTarget;
  left: number;
  top: number;
}) {
  const { t } = useTranslation();
  const viewer = useViewer();
  const controls = MENU_CONTROLS[target.kind];
  // A text box of the file keeps its text colour in a string the engine does not rewrite.
  const colours =
    target.ownOfFile && target.kind === 'text' ? (['background'] as ColourSlot[]) : controls.colours;
  const [opacity, setOpacity] = useState(Math.round(target.opacity * 100));
  const [width, setWidth] = useState(target.strokeWidth);
  useEffect(() => setOpacity(Math.round(target.opacity * 100)), [target.opacity]);
  useEffect(() => setWidth(target.strokeWidth), [target.strokeWidth]);

  useEffect(() => {
    // Escape closes the menu by ending the selection (heard before the page's widgets can
    // swallow it); a press outside the menus does too.
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') store.set({ selectedId: null });
    };
    const onPointer = (event: PointerEvent) => {
      if (event.target instanceof Element && event.target.closest(KEEPS_SELECTION)) return;
      store.set({ selectedId: null });
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('pointerdown', onPointer, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('pointerdown', onPointer, true);
    };
  }, [store]);

  const hasProperties = controls.opacity || controls.width;
  return (
    <div
      className="vq-annotation-menu"
      data-testid="annotation-menu"
      role="toolbar"
      aria-label={t('annotation.menu.label', 'Annotation')}
      style={{ left, top }}
      onPointerDown={(event) => event.stopPropagation()}
    >
      <Group gap={2} wrap="nowrap">
        {controls.comment && (
          <Tooltip label={t('annotation.commentOnSelection', 'Comment')} withArrow>
            <ActionIcon
              variant="subtle"
              aria-label={t('annotation.commentOnSelection', 'Comment')}
              onClick={() => {
                store.set({ focusCommentId: target.id });
                viewer.setSidebarOpen('comments', true);
              }}
            >
              <MessageSquare size={16} />
            </ActionIcon>
          </Tooltip>
        )}
        {colours.map((slot) => (
          <ColourButton
            key={slot}
            slot={slot}
            value={target.colours[slot]}
            onPick={(colour) =>
              reshapeAnnotation(store, target.id, colourPatch(slot, colour, target.ownOfFile))
            }
          />
        ))}
        {hasProperties && (
          <Popover position="bottom" withinPortal>
            <Popover.Target>
              <Tooltip label={t('annotation.menu.properties', 'Properties')} withArrow>
                <ActionIcon variant="subtle" aria-label={t('annotation.menu.properties', 'Properties')}>
                  <SlidersHorizontal size={16} />
                </ActionIcon>
              </Tooltip>
            </Popover.Target>
            <Popover.Dropdown>
              <Stack gap={6} w={180}>
                {controls.opacity && (
                  <>
                    <Text size="xs">{t('annotation.opacity', 'Opacity')}</Text>
                    <Slider
                      min={10}
                      max={100}
                      value={opacity}
                      onChange={setOpacity}
                      // One undo step per drag of the slider.
                      onChangeEnd={(value) => reshapeAnnotation(store, target.id, { opacity: value / 100 })}
                      aria-label={t('annotation.opacity', 'Opacity')}
                    />
                  </>
                )}
                {controls.width && (
                  <>
                    <Text size="xs">{t('annotation.width', 'Width')}</Text>
                    <Slider
                      min={controls.width[0]}
                      max={controls.width[1]}
                      value={width}
                      onChange={setWidth}
                      onChangeEnd={(value) => reshapeAnnotation(store, target.id, { strokeWidth: value })}
                      aria-label={t('annotation.width', 'Width')}
                    />
                  </>
                )}
              </Stack>
            </Popover.Dropdown>
          </Popover>
        )}
        <Tooltip label={t('annotation.menu.delete', 'Delete')} withArrow>
          <ActionIcon
            variant="subtle"
            color="red"
            aria-label={t('annotation.menu.delete', 'Delete')}
            onClick={() => deleteWithNotice(store, target.id)}
          >
            <Trash2 size={16} />
          </ActionIcon>
        </Tooltip>
      </Group>
    </div>
  );
}

/** "Annotation deleted" with "Undo", where the deleted annotation's menu was. */
export function DeletedNotice({ store, left, top }: { store: EditStore; left: number; top: number }) {
  const { t } = useTranslation();
  useEffect(() => {
    const close = () => store.set({ deletedNotice: null });
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') close();
    };
    const onPointer = (event: PointerEvent) => {
      if (event.target instanceof Element && event.target.closest('.vq-annotation-menu')) return;
      close();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('pointerdown', onPointer, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('pointerdown', onPointer, true);
    };
  }, [store]);
  return (
    <div className="vq-annotation-menu" data-testid="annotation-deleted" role="status" style={{ left, top }}>
      <Group gap={6} wrap="nowrap" px={6}>
        <Text size="xs">{t('annotation.menu.deleted', 'Annotation deleted')}</Text>
        <Button
          size="compact-xs"
          variant="subtle"
          onClick={() => {
            const notice = store.getState().deletedNotice;
            store.history.undo();
            store.set({ deletedNotice: null, selectedId: notice?.id ?? null });
          }}
        >
          {t('annotation.menu.undo', 'Undo')}
        </Button>
      </Group>
    </div>
  );
}
