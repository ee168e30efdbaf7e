import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';

import type { DisplayTransformData } from '../model/displayTransform';
import { fileFontHandle } from '../model/fileFonts';
import type { RunSnapshot } from '../model/snapshot';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import { EditTextCommand } from '../plans/editText';
import { ReflowWrapCommand } from '../plans/reflowWrap';
import { markTypedPages } from '../panels/panelPages';
import { useSpellLanguage } from '../panels/spellCheck';
import type { WidthMode } from '../store/editorStore';
import { soleRunId } from '../store/selection';
import { editorStore } from '../store/storeInstance';
import { activeStrategy } from '../writer/strategy';
import { pixelDeltaToUser, runFont, runPlacement } from './runPlacement';
import { dragGuides, snapMoveToGuides } from './guides';
import { chromeFor, type Rgb } from './sampleBackground';
import { noteTyping, whenTypingPauses } from './typingPause';

/** The box's text as the run holds it: non-breaking spaces are spaces, breaks are newlines. */
export function boxText(element: HTMLElement): string {
  return (element.textContent ?? '').replace(/\u00a0/g, ' ').replace(/\r\n?/g, '\n');
}

/** How many characters of the box lie before the caret; null when the caret is elsewhere. */
function caretOffset(element: HTMLElement): number | null {
  const selection = window.getSelection();
  if (!selection?.focusNode || !element.contains(selection.focusNode)) return null;
  const before = document.createRange();
  before.selectNodeContents(element);
  before.setEnd(selection.focusNode, selection.focusOffset);
  return before.toString().length;
}

function placeCaret(element: HTMLElement, offset: number): void {
  const text = element.firstChild;
  const selection = window.getSelection();
  if (!text || !selection) return;
  selection.collapse(text, Math.min(offset, text.textContent?.length ?? 0));
}

/**
 * The family of the run's own embedded face once it has loaded, so the text being typed
 * looks as it will on the page; the box is drawn again when the face arrives. Whether the
 * face can draw the run is judged on the text the run had when its face was first known:
 * a letter typed since that the face lacks is drawn by the next family of the stack alone.
 */
function useEmbeddedFace(fontId: string, text: string): string | null {
  const handle = fileFontHandle(fontId);
  const fonts = editorStore().document?.fonts ?? null;
  const loadedNow = fonts !== null && handle !== null && fonts.faceLoaded(handle);
  const [arrived, setArrived] = useState<number | null>(null);
  useEffect(() => {
    if (!fonts || handle === null) return;
    const stop = fonts.onFaceLoaded((loaded) => {
      if (loaded === handle) setArrived(handle);
    });
    // The face may have arrived between the drawing and this subscription.
    if (fonts.faceLoaded(handle)) setArrived(handle);
    return stop;
  }, [fonts, handle]);
  const ready = loadedNow || (handle !== null && arrived === handle);
  return useMemo(
    () => (fonts && handle !== null && ready ? fonts.faceFor(handle, text) : null),
    // Judged once per face, not on every keystroke (see above).
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [fonts, handle, ready],
  );
}

const BLOCKED_INPUTS = /^(format|historyUndo|historyRedo)/;

/** Within this distance of a box's edge the pointer grabs the box instead of placing the caret. */
const EDGE_PX = 7;
/** A drag shorter than this, in points, is a click. */
const CLICK_PT = 0.5;
/** In wrap mode the text is wrapped to the box once typing has paused this long. */
export const WRAP_PAUSE_MS = 700;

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
  /** This run is all that is selected: only then may its box hold the caret. */
  soleSelected: boolean;
  highlighted: boolean;
  /** The colour behind the box on the page bitmap, read when the box takes the focus. */
  sampleBackground: (box: { left: number; top: number; width: number; height: number }) => Rgb | null;
  pageRight: number;
  /** Grow widens the box with its text; wrap keeps its width and flows the text onto new lines. */
  widthMode: WidthMode;
}

/** The width a box keeps in wrap mode: its own wrap width, else its width when focused; at least four ems. */
export function wrapWidthPx(
  run: Pick<RunSnapshot, 'wrapWidthPt'>,
  focusedPx: number,
  fontPx: number,
  scale: number,
) {
  return Math.max(4 * fontPx, run.wrapWidthPt ? run.wrapWidthPt * scale : focusedPx);
}

/**
 * One text run as an editable box over the page bitmap. At rest it is transparent
 * and the bitmap shows the text; while typing it shows its own text over the
 * page's colour, and every input becomes an "edit-text" in the history. Drawn again
 * only when its own props change: a keystroke elsewhere on the page leaves it alone.
 */
export const RunBox = memo(function RunBox({
  run,
  display,
  scale,
  selected,
  soleSelected,
  highlighted,
  sampleBackground,
  pageRight,
  widthMode,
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
  const font = runFont(run, useEmbeddedFace(run.fontId, run.text));
  /** In wrap mode while the box has the focus: the width its text wraps to, in pixels. */
  const [wrapPx, setWrapPx] = useState<number | null>(null);
  const wrapTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef({ scale, wrapPx });
  latest.current = { scale, wrapPx };

  /** Wraps the run to the box's width when its text has grown wider than the box on the page. */
  const wrapIfWider = () => {
    if (wrapTimer.current !== null) clearTimeout(wrapTimer.current);
    wrapTimer.current = null;
    const { scale: now, wrapPx: width } = latest.current;
    if (width === null) return;
    // Rewriting the box's text would break a composition under way: its end types again.
    if (composing.current) return;
    const store = editorStore();
    const current = store
      .getState()
      .pages.find((page) => page.pageIndex === run.pageIndex)
      ?.runs.find((candidate) => candidate.id === run.id);
    if (!current || current.bounds.width * now <= width + 1) return;
    store.dispatch(new ReflowWrapCommand(run.pageIndex, run.id, width / now));
  };
  useEffect(
    () => () => {
      if (wrapTimer.current !== null) clearTimeout(wrapTimer.current);
    },
    [],
  );

  // Once the selection moves on (another run grabbed by its edge, a Shift-click, a marquee),
  // the box stops taking keys: Delete then removes the selection instead of a character here.
  useEffect(() => {
    if (!editing || soleSelected) return;
    if (soleRunId(editorStore().selection.get()) !== run.id) ref.current?.blur();
  }, [editing, soleSelected, run.id]);

  // The box keeps its own text while the user types; it follows the run when the
  // run changes from elsewhere (undo, replace, a new document).
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element || boxText(element) === run.text) return;
    // A wrap while typing turns spaces into breaks: the caret stays after the same character.
    const caret = document.activeElement === element ? caretOffset(element) : null;
    element.textContent = run.text;
    if (caret !== null) placeCaret(element, Math.min(caret, run.text.length));
  }, [run.text]);

  const commit = () => {
    const element = ref.current;
    if (!element || composing.current) return;
    const store = editorStore();
    const context = store.planContext();
    const next = boxText(element);
    if (!context || next === run.text) return;
    if (store.dispatch(new EditTextCommand(context, run.pageIndex, run.id, next)))
      markTypedPages(store.getState().pages);
    if (latest.current.wrapPx === null) return;
    if (wrapTimer.current !== null) clearTimeout(wrapTimer.current);
    wrapTimer.current = setTimeout(wrapIfWider, WRAP_PAUSE_MS);
  };

  /** How far the pointer has taken the box; a moved box's edge lands on a guide near it. */
  const movedBy = (current: Grab, event: { clientX: number; clientY: number; altKey: boolean }) => {
    const dx = event.clientX - current.x;
    const dy = event.clientY - current.y;
    if (current.kind !== 'move') return { dx, dy };
    const guides = dragGuides(editorStore().getState(), event.altKey);
    return guides.length === 0 ? { dx, dy } : snapMoveToGuides(guides, run.pageIndex, place, dx, dy, scale);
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
  const wrapping = editing !== null && wrapPx !== null;
  const style: CSSProperties = {
    position: 'absolute',
    // A box being moved follows the pointer; the page changes only on release.
    left: place.left + (dragOffset && grab.current?.kind === 'move' ? dragOffset.dx : 0),
    top: place.top + (dragOffset && grab.current?.kind === 'move' ? dragOffset.dy : 0),
    width:
      dragOffset && grab.current?.kind === 'width'
        ? Math.max(4 * place.fontPx, place.width + dragOffset.dx)
        : wrapping
          ? wrapPx
          : undefined,
    minWidth: wrapping ? undefined : place.width,
    minHeight: place.height,
    maxWidth: editing && !wrapping ? Math.max(place.width, pageRight - place.left) : undefined,
    fontSize: place.fontPx,
    lineHeight: `${place.lineHeightPx}px`,
    ...font,
    whiteSpace: wrapping ? 'pre-wrap' : 'pre',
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
        setDragOffset(movedBy(current, event));
      }}
      onPointerUp={(event) => {
        const current = grab.current;
        if (!current || current.pointer !== event.pointerId) return;
        grab.current = null;
        setDragOffset(null);
        const store = editorStore();
        const { dx, dy } = movedBy(current, event);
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
        // The box as it stands, which may be a little wider than the run when the browser's face is.
        const focusedPx = Math.max(place.width, ref.current?.offsetWidth ?? 0);
        setWrapPx(widthMode === 'wrap' ? wrapWidthPx(run, focusedPx, place.fontPx, scale) : null);
        const store = editorStore();
        // A box taking the focus (a press, or the keyboard's Tab) is selected alone.
        if (soleRunId(store.selection.get()) !== run.id) store.selection.selectOne(run.id);
        // The server learns the page's codes while the user reads the caret, not on a keystroke:
        // asking serialises the whole document, which a key pressed meanwhile would wait for.
        if (activeStrategy() === 'backend') {
          const writer = store.writer;
          whenTypingPauses(() => {
            if (writer && editorStore().writer === writer)
              writer.prewarmPage(run.pageIndex).catch(() => undefined);
          });
        }
      }}
      onBlur={() => {
        setEditing(null);
        wrapIfWider();
        setWrapPx(null);
      }}
      onKeyDown={(event) => {
        noteTyping();
        // Escape leaves the box as it leaves everything else: nothing selected, selecting again.
        if (event.key === 'Escape' && !composing.current) {
          event.currentTarget.blur();
          const store = editorStore();
          store.selection.clear();
          store.setMode('select');
          store.setHelpOpen(false);
          store.setFindOpen(false);
          return;
        }
        // Undo and redo leave the box first: a pending wrap joins the typing's step, and
        // the box no longer holds a caret into text the history is about to change.
        const key = event.key.toLowerCase();
        if ((event.ctrlKey || event.metaKey) && !event.altKey && (key === 'z' || key === 'y'))
          event.currentTarget.blur();
      }}
      onBeforeInput={(event) => {
        const inputType = (event.nativeEvent as InputEvent).inputType ?? '';
        if (BLOCKED_INPUTS.test(inputType)) event.preventDefault();
      }}
      onInput={() => {
        noteTyping();
        commit();
      }}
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
});
