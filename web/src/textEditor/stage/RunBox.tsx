import { useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';

import type { DisplayTransformData } from '../model/displayTransform';
import type { RunSnapshot } from '../model/snapshot';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import { EditTextCommand } from '../plans/editText';
import { ReflowWrapCommand } from '../plans/reflowWrap';
import { useSpellLanguage } from '../panels/spellCheck';
import { editorStore } from '../store/storeInstance';
import { pixelDeltaToUser, runFont, runPlacement } from './runPlacement';
import { chromeFor, type Rgb } from './sampleBackground';

/** The box's text as the run holds it: non-breaking spaces are spaces, breaks are newlines. */
export function boxText(element: HTMLElement): string {
  return (element.textContent ?? '').replace(/\u00a0/g, ' ').replace(/\r\n?/g, '\n');
}

const BLOCKED_INPUTS = /^(format|historyUndo|historyRedo)/;

/** Within this distance of a box's edge the pointer grabs the box instead of placing the caret. */
const EDGE_PX = 7;
/** A drag shorter than this, in points, is a click. */
const CLICK_PT = 0.5;

type Grab = { kind: 'move' | 'width'; x: number; y: number; pointer: number };

/** What a press at a point of the box does: typing, moving it, or dragging its width. */
export function grabAt(
  box: { width: number; height: number },
  x: number,
  y: number,
  modifier: boolean,
  upright: boolean,
): Grab['kind'] | null {
  if (modifier) return 'move';
  const nearRight = box.width - x <= EDGE_PX;
  if (nearRight && upright) return 'width';
  if (x <= EDGE_PX || nearRight || y <= EDGE_PX || box.height - y <= EDGE_PX) return 'move';
  return null;
}

interface RunBoxProps {
  run: RunSnapshot;
  display: DisplayTransformData;
  scale: number;
  selected: boolean;
  highlighted: boolean;
  /** The colour behind the box on the page bitmap, read when the box takes the focus. */
  sampleBackground: (box: { left: number; top: number; width: number; height: number }) => Rgb | null;
  pageRight: number;
}

/**
 * One text run as an editable box over the page bitmap. At rest it is transparent
 * and the bitmap shows the text; while typing it shows its own text over the
 * page's colour, and every input becomes an "edit-text" in the history.
 */
export function RunBox({
  run,
  display,
  scale,
  selected,
  highlighted,
  sampleBackground,
  pageRight,
}: RunBoxProps) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  const composing = useRef(false);
  const [editing, setEditing] = useState<{ background: Rgb | null } | null>(null);
  const spelling = useSpellLanguage();
  const [hovered, setHovered] = useState(false);
  const grab = useRef<Grab | null>(null);
  const [dragOffset, setDragOffset] = useState<{ dx: number; dy: number } | null>(null);
  const place = runPlacement(display, run, scale);
  const font = runFont(run, null);

  // The box keeps its own text while the user types; it follows the run when the
  // run changes from elsewhere (undo, replace, a new document).
  useLayoutEffect(() => {
    const element = ref.current;
    if (element && boxText(element) !== run.text) element.textContent = run.text;
  }, [run.text]);

  const commit = () => {
    const element = ref.current;
    if (!element || composing.current) return;
    const store = editorStore();
    const context = store.planContext();
    const next = boxText(element);
    if (!context || next === run.text) return;
    store.dispatch(new EditTextCommand(context, run.pageIndex, run.id, next));
  };

  const fill = `rgb(${run.fill.r}, ${run.fill.g}, ${run.fill.b})`;
  const background = editing?.background;
  const outline = run.locked
    ? '1px solid rgba(120, 120, 120, 0.8)'
    : selected
      ? `1px solid ${background ? chromeFor(background) : '#2c7be5'}`
      : hovered
        ? '1px dashed rgba(44, 123, 229, 0.8)'
        : 'none';
  const style: CSSProperties = {
    position: 'absolute',
    // A box being moved follows the pointer; the page changes only on release.
    left: place.left + (dragOffset && grab.current?.kind === 'move' ? dragOffset.dx : 0),
    top: place.top + (dragOffset && grab.current?.kind === 'move' ? dragOffset.dy : 0),
    width:
      dragOffset && grab.current?.kind === 'width'
        ? Math.max(4 * place.fontPx, place.width + dragOffset.dx)
        : undefined,
    minWidth: place.width,
    minHeight: place.height,
    maxWidth: editing ? Math.max(place.width, pageRight - place.left) : undefined,
    fontSize: place.fontPx,
    lineHeight: `${place.lineHeightPx}px`,
    ...font,
    whiteSpace: 'pre',
    outline,
    outlineOffset: 1,
    cursor: run.locked ? 'default' : 'text',
    color: editing ? fill : 'transparent',
    caretColor: fill,
    background: editing
      ? background
        ? `rgb(${background.r}, ${background.g}, ${background.b})`
        : 'white'
      : highlighted
        ? 'rgba(255, 235, 59, 0.45)'
        : 'transparent',
    padding: 0,
    margin: 0,
    boxSizing: 'content-box',
    zIndex: editing ? 3 : 2,
  };

  return (
    <div
      ref={ref}
      className="vq-text-run"
      data-run-id={run.id}
      role="textbox"
      aria-multiline={run.text.includes('\n')}
      aria-label={t('pdfTextEditor.stage.run', 'Text: {{text}}', { text: run.text.slice(0, 40) })}
      contentEditable={run.locked ? false : 'plaintext-only'}
      suppressContentEditableWarning
      spellCheck={editing !== null && spelling !== null}
      lang={editing ? (spelling ?? undefined) : undefined}
      style={style}
      onPointerEnter={() => setHovered(true)}
      onPointerLeave={() => setHovered(false)}
      onPointerDown={(event) => {
        const modifier = event.ctrlKey || event.metaKey;
        // Ctrl (Cmd) with Shift starts the stage's marquee, even over a run.
        if (modifier && event.shiftKey) return;
        event.stopPropagation();
        if (run.locked) return;
        const selection = editorStore().selection;
        const rect = event.currentTarget.getBoundingClientRect();
        const kind = grabAt(
          rect,
          event.clientX - rect.left,
          event.clientY - rect.top,
          modifier,
          run.matrix.b === 0 && run.matrix.a > 0 && display.rotate === 0,
        );
        if (kind) {
          event.preventDefault();
          grab.current = { kind, x: event.clientX, y: event.clientY, pointer: event.pointerId };
          event.currentTarget.setPointerCapture?.(event.pointerId);
          return;
        }
        if (event.shiftKey) {
          event.preventDefault();
          selection.toggle(run.id);
        } else selection.selectOne(run.id);
      }}
      onPointerMove={(event) => {
        const current = grab.current;
        if (!current || current.pointer !== event.pointerId) return;
        setDragOffset({ dx: event.clientX - current.x, dy: event.clientY - current.y });
      }}
      onPointerUp={(event) => {
        const current = grab.current;
        if (!current || current.pointer !== event.pointerId) return;
        grab.current = null;
        setDragOffset(null);
        const store = editorStore();
        const dx = event.clientX - current.x;
        const dy = event.clientY - current.y;
        if (current.kind === 'width') {
          if (Math.abs(dx) <= 1) {
            store.selection.selectOne(run.id);
            return;
          }
          const width = Math.max(4 * run.fontSize, run.bounds.width + dx / scale);
          store.dispatch(new ReflowWrapCommand(run.pageIndex, run.id, width, true));
          return;
        }
        const move = pixelDeltaToUser(display, dx, dy, scale);
        if (Math.abs(move.x) < CLICK_PT && Math.abs(move.y) < CLICK_PT) {
          if (event.ctrlKey || event.metaKey || event.shiftKey) store.selection.toggle(run.id);
          else store.selection.selectOne(run.id);
          return;
        }
        // A scanned run's move is routed by the store to the redraw of the scan.
        store.dispatch(new MoveTextRunCommand(run.pageIndex, run.id, move.x, move.y));
      }}
      onPointerCancel={() => {
        grab.current = null;
        setDragOffset(null);
      }}
      onFocus={() => {
        setEditing({ background: sampleBackground(place) });
        const store = editorStore();
        if (!store.selection.get().runIds.includes(run.id)) store.selection.selectOne(run.id);
      }}
      onBlur={() => setEditing(null)}
      onBeforeInput={(event) => {
        const inputType = (event.nativeEvent as InputEvent).inputType ?? '';
        if (BLOCKED_INPUTS.test(inputType)) event.preventDefault();
      }}
      onInput={commit}
      onCompositionStart={() => {
        composing.current = true;
      }}
      onCompositionEnd={() => {
        composing.current = false;
        commit();
      }}
      onPaste={(event) => {
        event.preventDefault();
        const text = event.clipboardData.getData('text/plain');
        if (text) document.execCommand('insertText', false, text);
      }}
    />
  );
}
