// The menu below the selected annotation: its comment, colours, opacity and width as
// its kind has them, and delete. It sits 8 px under the annotation, centred, in the
// page's own coordinates, so scrolling and zooming carry it along.
import {
  ActionIcon,
  Button,
  ColorSwatch,
  Group,
  Popover,
  SegmentedControl,
  SimpleGrid,
  Slider,
  Stack,
  Text,
  TextInput,
  Tooltip,
} from '@mantine/core';
import { ExternalLink, Link2, MessageSquare, Pencil, Pipette, SlidersHorizontal, Trash2 } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { openExternalTab } from '../../boot/desktop';
import { escapeDismisses, registerShortcut } from '../../services/keyboard/keyDispatcher';
import { SHORTCUT_PRIORITY } from '../../services/keyboard/priorities';
import { useViewer } from '../context/ViewerProvider';
import type { EditStore } from '../editing/editStore';
import { deleteWithNotice, locateAnnotation, reshapeAnnotation } from '../existing/annotationModel';
import { BorderToggle } from './BorderToggle';
import { attachedLink, firstLinkOf, linkAddress } from './attachedLinks';
import type { TextAlign } from './toolStyles';
import { colourPatch, MENU_CONTROLS, swatchesFor, type ColourSlot, type MenuKind } from './menuKind';

export interface MenuTarget {
  id: string;
  kind: MenuKind;
  /** One of the file's own annotations rather than one made since the last save. */
  ownOfFile: boolean;
  colours: Partial<Record<ColourSlot, string | null | undefined>>;
  opacity: number;
  strokeWidth: number;
  /** Text boxes made since the last save: their font size in points and alignment. */
  fontSize?: number;
  textAlign?: TextAlign;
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
  label,
}: {
  slot: ColourSlot;
  value: string | null | undefined;
  onPick: (colour: string) => void;
  /** Names the button instead of its slot's name. */
  label?: string;
}) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const labels: Record<ColourSlot, string> = {
    colour: t('annotation.menu.colour', 'Color'),
    stroke: t('annotation.menu.strokeColour', 'Stroke color'),
    fill: t('annotation.menu.fillColour', 'Fill color'),
    text: t('annotation.menu.textColour', 'Text color'),
    background: t('annotation.menu.backgroundColour', 'Background color'),
  };
  const dropper = (window as unknown as { EyeDropper?: new () => EyeDropperLike }).EyeDropper;
  const pick = (colour: string) => {
    setOpen(false);
    onPick(colour);
  };
  return (
    <Popover opened={open} onChange={setOpen} position="bottom" withinPortal>
      <Popover.Target>
        <Tooltip label={label ?? labels[slot]} withArrow>
          <ActionIcon
            variant="subtle"
            aria-label={label ?? labels[slot]}
            onClick={() => setOpen((shown) => !shown)}
          >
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
            aria-label={t('annotation.menu.pickFromScreen', 'Pick a color from the screen')}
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

function MenuIcon({
  label,
  color,
  onClick,
  children,
}: {
  label: string;
  color?: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <Tooltip label={label} withArrow>
      <ActionIcon variant="subtle" color={color} aria-label={label} onClick={onClick}>
        {children}
      </ActionIcon>
    </Tooltip>
  );
}

/**
 * "Add link": asks for an address and hands on only a web or mail one; anything else is
 * refused with a text and nothing is made.
 */
export function AddLinkButton({ onLink }: { onLink: (address: string) => boolean }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const [refused, setRefused] = useState(false);
  const add = () => {
    const address = linkAddress(text);
    if (!address || !onLink(address)) {
      setRefused(true);
      return;
    }
    setOpen(false);
    setText('');
    setRefused(false);
  };
  return (
    <Popover opened={open} onChange={setOpen} position="bottom" withinPortal trapFocus>
      <Popover.Target>
        <Tooltip label={t('annotation.menu.addLink', 'Add link')} withArrow>
          <ActionIcon
            variant="subtle"
            aria-label={t('annotation.menu.addLink', 'Add link')}
            onClick={() => setOpen((shown) => !shown)}
          >
            <Link2 size={16} />
          </ActionIcon>
        </Tooltip>
      </Popover.Target>
      <Popover.Dropdown>
        <form
          onSubmit={(event) => {
            event.preventDefault();
            add();
          }}
        >
          <Stack gap={6} w={240}>
            <TextInput
              size="xs"
              label={t('annotation.menu.linkAddress', 'Link address')}
              placeholder="https://..."
              value={text}
              onChange={(event) => {
                setText(event.currentTarget.value);
                setRefused(false);
              }}
              error={
                refused
                  ? t(
                      'annotation.menu.linkRefused',
                      'Only web (http, https) and e-mail (mailto) addresses can be linked.',
                    )
                  : undefined
              }
            />
            <Button size="compact-xs" type="submit" disabled={!text.trim()}>
              {t('annotation.menu.addLink', 'Add link')}
            </Button>
          </Stack>
        </form>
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
  const [fontSize, setFontSize] = useState(target.fontSize ?? 14);
  useEffect(() => setOpacity(Math.round(target.opacity * 100)), [target.opacity]);
  useEffect(() => setWidth(target.strokeWidth), [target.strokeWidth]);
  useEffect(() => setFontSize(target.fontSize ?? 14), [target.fontSize]);
  // Font size and alignment are the new box's own; the file's keep theirs in a string the engine does not rewrite.
  const textSettings = controls.text && !target.ownOfFile;
  const link = controls.link ? firstLinkOf(store, target.id) : null;
  const followLink = () => {
    if (!link) return;
    if ('uri' in link) void openExternalTab(link.uri);
    else viewer.scrollActions.scrollToPage(link.page + 1);
  };
  const editText = () => {
    // The page's text box opens its editor on a double-click, wherever it comes from.
    const holder = window.document.querySelector(
      `[data-annotation-holder="${CSS.escape(target.id)}"], [data-existing-annotation-id="${CSS.escape(target.id)}"]`,
    );
    holder?.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
  };

  useEffect(() => {
    // Escape closes the menu by ending the selection (heard before the page's widgets can
    // swallow it); a press outside the menus does too.
    const removeKeys = registerShortcut(
      escapeDismisses(
        'annotation-menu-escape',
        () => store.set({ selectedId: null }),
        'before-focus',
        SHORTCUT_PRIORITY.annotationDismiss,
      ),
    );
    const onPointer = (event: PointerEvent) => {
      if (event.target instanceof Element && event.target.closest(KEEPS_SELECTION)) return;
      store.set({ selectedId: null });
    };
    window.addEventListener('pointerdown', onPointer, true);
    return () => {
      removeKeys();
      window.removeEventListener('pointerdown', onPointer, true);
    };
  }, [store]);

  const hasProperties = controls.opacity || controls.width || textSettings;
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
          <MenuIcon
            label={t('annotation.commentOnSelection', 'Comment')}
            onClick={() => {
              store.set({ focusCommentId: target.id });
              viewer.setSidebarOpen('comments', true);
            }}
          >
            <MessageSquare size={16} />
          </MenuIcon>
        )}
        {colours.map((slot) => (
          <ColourButton
            key={slot}
            slot={slot}
            value={target.colours[slot]}
            label={
              target.kind === 'comment' ? t('annotation.menu.annotationStyle', 'Annotation style') : undefined
            }
            onPick={(colour) =>
              reshapeAnnotation(store, target.id, colourPatch(slot, colour, target.ownOfFile))
            }
          />
        ))}
        {controls.text && (
          <MenuIcon label={t('annotation.menu.editText', 'Edit text')} onClick={editText}>
            <Pencil size={16} />
          </MenuIcon>
        )}
        {controls.link &&
          (link ? (
            <MenuIcon label={t('annotation.menu.goToLink', 'Go to link')} onClick={followLink}>
              <ExternalLink size={16} />
            </MenuIcon>
          ) : (
            <AddLinkButton
              onLink={(address) => {
                const place = locateAnnotation(store, target.id);
                if (place) store.history.add(attachedLink({ id: target.id, ...place }, address));
                return Boolean(place);
              }}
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
                {textSettings && (
                  <>
                    <Text size="xs">{t('annotation.fontSize', 'Font size')}</Text>
                    <Slider
                      min={8}
                      max={32}
                      value={fontSize}
                      onChange={setFontSize}
                      onChangeEnd={(value) => reshapeAnnotation(store, target.id, { fontSize: value })}
                      aria-label={t('annotation.fontSize', 'Font size')}
                    />
                    <Text size="xs">{t('annotation.alignment', 'Alignment')}</Text>
                    <SegmentedControl
                      size="xs"
                      value={String(target.textAlign ?? 0)}
                      onChange={(value) =>
                        reshapeAnnotation(store, target.id, { textAlign: Number(value) as TextAlign })
                      }
                      data={alignmentChoices(t)}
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
                    {target.kind === 'shape' && (
                      <BorderToggle
                        width={width}
                        onChange={(value) => {
                          setWidth(value);
                          reshapeAnnotation(store, target.id, { strokeWidth: value });
                        }}
                      />
                    )}
                  </>
                )}
              </Stack>
            </Popover.Dropdown>
          </Popover>
        )}
        <MenuIcon
          label={t('annotation.menu.delete', 'Delete')}
          color="red"
          onClick={() => deleteWithNotice(store, target.id)}
        >
          <Trash2 size={16} />
        </MenuIcon>
      </Group>
    </div>
  );
}

/** "Annotation deleted" with "Undo", where the deleted annotation's menu was. */
export function DeletedNotice({ store, left, top }: { store: EditStore; left: number; top: number }) {
  const { t } = useTranslation();
  useEffect(() => {
    const close = () => store.set({ deletedNotice: null });
    const removeKeys = registerShortcut(
      escapeDismisses(
        'annotation-deleted-escape',
        close,
        'before-focus',
        SHORTCUT_PRIORITY.annotationDismiss,
      ),
    );
    const onPointer = (event: PointerEvent) => {
      if (event.target instanceof Element && event.target.closest('.vq-annotation-menu')) return;
      close();
    };
    window.addEventListener('pointerdown', onPointer, true);
    return () => {
      removeKeys();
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

/** Left, centre and right, valued as the PDF stores alignment. */
export function alignmentChoices(t: (key: string, fallback: string) => string) {
  return [
    { value: '0', label: t('annotation.alignLeft', 'Left') },
    { value: '1', label: t('annotation.alignCentre', 'Center') },
    { value: '2', label: t('annotation.alignRight', 'Right') },
  ];
}
