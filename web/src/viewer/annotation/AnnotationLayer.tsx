// Draws the pending annotations and redaction marks of one page and, while a drawing
// tool is active, turns pointer input into new ones.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';

import { escapeDismisses } from '../../services/keyboard/keyDispatcher';
import { useShortcut } from '../../services/keyboard/useShortcut';
import { DISPLAY_NAME } from '../comments/commentRules';
import { useViewer } from '../context/ViewerProvider';
import type { EditStore } from '../editing/editStore';
import { useEditStore } from '../editing/useEditState';
import { reshapeAnnotation, updateAnnotations } from '../existing/annotationModel';
import { EditedLook } from '../existing/EditedLook';
import { hasLookEdit, shownExisting, type ExistingAnnotation } from '../existing/existingAnnotation';
import type { PdfRect } from '../pages/textGeometry';
import { customDataFor, newAnnotationId, type PendingAnnotation } from './annotationHistory';
import { boxToPdf, clipToPage, dragBox, pdfToBox, unionRect } from './pageGeometry';
import { AnnotationMenu, DeletedNotice, type MenuTarget } from './AnnotationMenu';
import { menuKindOf } from './menuKind';
import { redactMark } from './redactMark';
import { RedactMarkMenu } from './RedactMarkMenu';
import { reshapePending } from './reshape';
import { SelectionFrame } from './SelectionFrame';
import { FreeTextEditor, type TextEditing } from './FreeTextEditor';
import { TextSelectionMenu, type TextPick } from '../selection/TextSelectionMenu';
import { formattedSelection } from '../selection/textPicking';
import { annotationTool, Subtype, type AnnotationTool } from './annotationTools';
import { toolStyle } from './toolStyles';
import { addVertex, finishVertices, verticesRect, type Point } from './vertexDraft';

/** Tools that act on the text the user selects, rather than drawing on the page. */
const picksText = (tool: AnnotationTool) => tool.input === 'markup' || tool.input === 'caretOverText';
/** The active tool draws on the page: an annotation tool or the area redaction. */
const drawsOnPage = (name: string) => {
  const tool = annotationTool(name);
  return tool ? !picksText(tool) : name === 'redactArea';
};
const selectsText = (name: string) => {
  const tool = annotationTool(name);
  return tool ? picksText(tool) : name === 'redactText';
};

function storeRedactMark(store: EditStore, pageIndex: number, rects: PdfRect[]): PendingAnnotation {
  return redactMark(store.getState().manualRedactColor, pageIndex, rects);
}

function makeFromText(
  store: EditStore,
  tool: string,
  pageIndex: number,
  rects: PdfRect[],
  text: string,
): PendingAnnotation {
  const spec = annotationTool(tool);
  if (!spec) return storeRedactMark(store, pageIndex, rects); // the text redaction
  const id = spec.id;
  const style = toolStyle(id, store.getState().styles[id]);
  const made: PendingAnnotation = {
    id: newAnnotationId(),
    pageIndex,
    subtype: spec.subtype,
    tool: id,
    rect: unionRect(rects),
    color: style.color,
    opacity: style.opacity,
    strokeWidth: 0,
    customData: { ...customDataFor(id), text },
  };
  // A replacement caret covers the words to replace and its comment holds the new ones;
  // markup follows each line piece.
  return spec.input === 'caretOverText'
    ? { ...made, contents: '', author: DISPLAY_NAME }
    : { ...made, quads: rects };
}

function makeFromDrag(
  store: EditStore,
  tool: string,
  pageIndex: number,
  viewport: PageViewport,
  points: Array<{ x: number; y: number }>,
): PendingAnnotation | null {
  const start = points[0]!;
  const end = points[points.length - 1]!;
  const spec = annotationTool(tool);
  if (!spec) {
    if (tool !== 'redactArea') return null;
    const box = dragBox(start, end, undefined, viewport.scale);
    return box
      ? storeRedactMark(store, pageIndex, [boxToPdf(viewport, box.left, box.top, box.right, box.bottom)])
      : null;
  }
  const id = spec.id;
  const style = toolStyle(id, store.getState().styles[id]);
  const stamp = store.getState().stampImage;
  if (spec.input === 'image') {
    if (!stamp) return null;
    // The display size is in screen pixels, so the page box is the same size around the click.
    const rect = boxToPdf(
      viewport,
      end.x - stamp.width / 2,
      end.y - stamp.height / 2,
      end.x + stamp.width / 2,
      end.y + stamp.height / 2,
    );
    return {
      id: newAnnotationId(),
      pageIndex,
      subtype: spec.subtype,
      tool: id,
      rect,
      color: style.color,
      opacity: 1,
      strokeWidth: 0,
      imageSrc: stamp.src,
      customData: customDataFor(id),
    };
  }
  const base = {
    id: newAnnotationId(),
    pageIndex,
    subtype: spec.subtype,
    tool: id,
    color: style.color,
    fillColor: style.fillColor,
    backgroundColor: style.backgroundColor,
    opacity: style.opacity,
    strokeWidth: style.strokeWidth,
    fontSize: style.fontSize,
    textAlign: style.textAlign,
    contents: style.contents,
    customData: customDataFor(id),
    ...(spec.comment ? { author: DISPLAY_NAME, contents: '' } : {}),
  };
  if (spec.input === 'stroke') {
    if (points.length < 2) return null;
    const stroke = points.map(({ x, y }) => viewport.convertToPdfPoint(x, y) as [number, number]);
    const pad = style.strokeWidth;
    const rect = unionRect(stroke.map(([x, y]) => [x - pad, y - pad, x + pad, y + pad] as PdfRect));
    return { ...base, rect, strokes: [stroke] };
  }
  if (spec.input === 'line') {
    // A click without a drag makes a line of the click size's width.
    const moved = Math.hypot(end.x - start.x, end.y - start.y) >= 4;
    const to = moved ? end : { x: start.x + (spec.clickSize?.width ?? 0) * viewport.scale, y: start.y };
    const [x1, y1] = viewport.convertToPdfPoint(start.x, start.y) as [number, number];
    const [x2, y2] = viewport.convertToPdfPoint(to.x, to.y) as [number, number];
    const pad = style.strokeWidth * 4;
    return {
      ...base,
      rect: [Math.min(x1, x2) - pad, Math.min(y1, y2) - pad, Math.max(x1, x2) + pad, Math.max(y1, y2) + pad],
      line: [x1, y1, x2, y2],
      lineEnd: spec.lineEnd ?? 'None',
    };
  }
  const box = dragBox(start, end, spec.clickSize, viewport.scale);
  if (!box) return null;
  return { ...base, rect: boxToPdf(viewport, box.left, box.top, box.right, box.bottom) };
}

/** A polygon or polyline from its corners, given in page-box pixels. */
function makeFromVertices(
  store: EditStore,
  spec: AnnotationTool,
  pageIndex: number,
  viewport: PageViewport,
  corners: readonly Point[],
): PendingAnnotation {
  const tool = spec.id;
  const style = toolStyle(tool, store.getState().styles[tool]);
  const vertices = corners.map(({ x, y }) => viewport.convertToPdfPoint(x, y) as [number, number]);
  return {
    id: newAnnotationId(),
    pageIndex,
    subtype: spec.subtype,
    tool,
    rect: verticesRect(vertices, Math.max(1, style.strokeWidth)),
    vertices,
    color: style.color,
    fillColor: spec.closed ? style.fillColor : undefined,
    opacity: style.opacity,
    strokeWidth: style.strokeWidth,
    customData: customDataFor(tool),
  };
}

const MENU_GAP = 8;
/** Presses here keep the text menu open (its buttons and the link address field). */
const TEXT_MENU_PARTS = '[data-testid="text-selection-menu"], .mantine-Popover-dropdown';

/** The current text selection's pieces on this page, or null when it has none here. */
function selectedOnPage(
  pageElement: HTMLElement,
  viewport: PageViewport,
  pageIndex: number,
): TextPick | null {
  const selection = window.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return null;
  const range = selection.getRangeAt(0);
  if (!pageElement.contains(range.commonAncestorContainer) && !range.intersectsNode(pageElement)) return null;
  const boxes = clipToPage([...range.getClientRects()], pageElement.getBoundingClientRect());
  if (boxes.length === 0) return null;
  return {
    pageIndex,
    rects: boxes.map((box) => boxToPdf(viewport, box.left, box.top, box.right, box.bottom)),
    text: formattedSelection(selection) || selection.toString(),
    box: {
      left: Math.min(...boxes.map((box) => box.left)),
      top: Math.min(...boxes.map((box) => box.top)),
      right: Math.max(...boxes.map((box) => box.right)),
      bottom: Math.max(...boxes.map((box) => box.bottom)),
    },
  };
}

const isPendingMark = (item: PendingAnnotation) => item.tool === 'redact' && !item.applied;

/** What the selected annotation's menu shows, when it is on this page. */
function targetOf(
  id: string | null,
  pending: readonly PendingAnnotation[],
  own: readonly ExistingAnnotation[],
): MenuTarget | null {
  if (!id) return null;
  const made = pending.find((item) => item.id === id);
  if (made) {
    if (made.tool === 'redact') return null;
    return {
      id,
      kind: menuKindOf(made.subtype, made.customData?.toolId ?? made.tool),
      ownOfFile: false,
      colours: {
        colour: made.color,
        stroke: made.color,
        fill: made.fillColor,
        text: made.color,
        background: made.backgroundColor,
      },
      opacity: made.opacity,
      strokeWidth: made.strokeWidth,
      fontSize: made.fontSize,
      textAlign: made.textAlign,
    };
  }
  const item = own.find((entry) => entry.id === id);
  if (!item) return null;
  return {
    id,
    kind: menuKindOf(item.subtype, item.customData?.toolId),
    ownOfFile: true,
    colours: {
      colour: item.color,
      stroke: item.color,
      fill: item.fillColor,
      text: item.textColor,
      background: item.color,
    },
    opacity: item.opacity,
    strokeWidth: item.strokeWidth,
    fontSize: item.fontSize,
    textAlign: item.textAlign,
  };
}

/** Text markup follows its words and a comment icon has a fixed size: those only move. */
function isResizable(subtype: number): boolean {
  return !(
    [Subtype.Highlight, Subtype.Underline, Subtype.StrikeOut, Subtype.Squiggly, Subtype.Text] as number[]
  ).includes(subtype);
}

function Shape({
  item,
  viewport,
  selected,
}: {
  item: PendingAnnotation;
  viewport: PageViewport;
  selected: boolean;
}) {
  const box = pdfToBox(viewport, item.rect);
  const quads = (item.quads ?? [item.rect]).map((quad) => pdfToBox(viewport, quad));
  const width = Math.max(1, item.strokeWidth * viewport.scale);
  const common = { 'data-annotation-id': item.id, 'data-tool': item.tool, className: 'vq-annotation' };
  let body;
  switch (item.subtype) {
    case Subtype.Redact:
      body = quads.map((quad, index) => (
        <rect
          key={index}
          {...quad}
          fill={item.color}
          fillOpacity={item.applied ? 1 : 0.25}
          stroke={item.applied ? item.color : '#e03131'}
          strokeWidth={item.applied ? 0 : 1.5}
          strokeDasharray={item.applied ? undefined : '4 2'}
        />
      ));
      break;
    case Subtype.Highlight:
      body = quads.map((quad, index) => (
        <rect
          key={index}
          {...quad}
          fill={item.color}
          fillOpacity={item.opacity}
          style={{ mixBlendMode: 'multiply' }}
        />
      ));
      break;
    case Subtype.Underline:
    case Subtype.StrikeOut:
    case Subtype.Squiggly:
      body = quads.map((quad, index) => {
        const y = item.subtype === Subtype.StrikeOut ? quad.y + quad.height / 2 : quad.y + quad.height - 1;
        return (
          <line
            key={index}
            x1={quad.x}
            x2={quad.x + quad.width}
            y1={y}
            y2={y}
            stroke={item.color}
            strokeOpacity={item.opacity}
            strokeWidth={Math.max(1, quad.height / 12)}
            strokeDasharray={item.subtype === Subtype.Squiggly ? '3 2' : undefined}
          />
        );
      });
      break;
    case Subtype.Ink:
      body = (item.strokes ?? []).map((stroke, index) => (
        <polyline
          key={index}
          points={stroke
            .map(([x, y]) => (viewport.convertToViewportPoint(x, y) as number[]).join(','))
            .join(' ')}
          fill="none"
          stroke={item.color}
          strokeOpacity={item.opacity}
          strokeWidth={width}
          strokeLinecap="round"
          strokeLinejoin="round"
        />
      ));
      break;
    case Subtype.Square:
      body = (
        <rect
          {...box}
          fill={item.fillColor ?? 'none'}
          fillOpacity={item.opacity}
          stroke={item.color}
          strokeWidth={width}
        />
      );
      break;
    case Subtype.Circle:
      body = (
        <ellipse
          cx={box.x + box.width / 2}
          cy={box.y + box.height / 2}
          rx={box.width / 2}
          ry={box.height / 2}
          fill={item.fillColor ?? 'none'}
          fillOpacity={item.opacity}
          stroke={item.color}
          strokeWidth={width}
        />
      );
      break;
    case Subtype.Line: {
      const [x1, y1, x2, y2] = item.line ?? [0, 0, 0, 0];
      const [a, b] = viewport.convertToViewportPoint(x1, y1) as [number, number];
      const [c, d] = viewport.convertToViewportPoint(x2, y2) as [number, number];
      body = (
        <line
          x1={a}
          y1={b}
          x2={c}
          y2={d}
          stroke={item.color}
          strokeWidth={width}
          markerEnd={item.lineEnd === 'ClosedArrow' ? 'url(#vq-arrow)' : undefined}
        />
      );
      break;
    }
    case Subtype.Polygon:
    case Subtype.PolyLine: {
      const points = (item.vertices ?? [])
        .map(([x, y]) => (viewport.convertToViewportPoint(x, y) as number[]).join(','))
        .join(' ');
      body =
        item.subtype === Subtype.Polygon ? (
          <polygon
            points={points}
            fill={item.fillColor && item.fillColor !== 'transparent' ? item.fillColor : 'none'}
            fillOpacity={item.opacity}
            stroke={item.color}
            strokeWidth={width}
            strokeLinejoin="round"
          />
        ) : (
          <polyline
            points={points}
            fill="none"
            stroke={item.color}
            strokeOpacity={item.opacity}
            strokeWidth={width}
            strokeLinejoin="round"
          />
        );
      break;
    }
    case Subtype.FreeText: {
      const size = (item.fontSize ?? 12) * viewport.scale;
      const align = item.textAlign ?? 0;
      const x = align === 1 ? box.x + box.width / 2 : align === 2 ? box.x + box.width - 4 : box.x + 4;
      body = (
        <>
          <rect
            {...box}
            fill={
              item.backgroundColor && item.backgroundColor !== 'transparent' ? item.backgroundColor : 'none'
            }
            stroke={(item.tool && annotationTool(item.tool)?.outline) || 'none'}
          />
          <text
            y={box.y}
            fontSize={size}
            fill={item.color}
            fillOpacity={item.opacity}
            textAnchor={align === 1 ? 'middle' : align === 2 ? 'end' : 'start'}
            fontFamily="Helvetica, Arial, sans-serif"
          >
            {(item.contents ?? '').split('\n').map((line, index) => (
              <tspan key={index} x={x} dy={size * (index === 0 ? 1 : 1.2)}>
                {line || ' '}
              </tspan>
            ))}
          </text>
        </>
      );
      break;
    }
    case Subtype.Link:
      body = <rect {...box} fill="rgb(34 139 230 / 0.08)" stroke="#228be6" strokeDasharray="2 2" />;
      break;
    case Subtype.Stamp:
      body = <image href={item.imageSrc} {...box} preserveAspectRatio="none" />;
      break;
    case Subtype.Text:
      body = <rect {...box} rx={3} fill={item.color} stroke="#8a6d00" strokeWidth={1} />;
      break;
    case Subtype.Caret: {
      // An insertion mark under the box, the words to replace struck through above it.
      const bottom = box.y + box.height;
      const middle = box.x + box.width / 2;
      const size = Math.max(6, Math.min(box.height, 14 * viewport.scale));
      body = (
        <>
          {item.tool && annotationTool(item.tool)?.input === 'caretOverText' && (
            <line
              x1={box.x}
              x2={box.x + box.width}
              y1={box.y + box.height / 2}
              y2={box.y + box.height / 2}
              stroke={item.color}
              strokeWidth={1.5}
            />
          )}
          <rect {...box} fill="transparent" />
          <path
            d={`M ${middle - size / 2} ${bottom} L ${middle} ${bottom - size} L ${middle + size / 2} ${bottom}`}
            fill="none"
            stroke={item.color}
            strokeWidth={2}
          />
        </>
      );
      break;
    }
    default:
      body = <rect {...box} fill="none" stroke={item.color} />;
  }
  return (
    <g {...common} data-selected={selected || undefined}>
      {body}
      {selected && (
        <rect
          {...box}
          x={box.x - 3}
          y={box.y - 3}
          width={box.width + 6}
          height={box.height + 6}
          fill="none"
          stroke="#228be6"
          strokeDasharray="4 3"
        />
      )}
    </g>
  );
}

export function AnnotationLayer({ pageIndex, viewport }: { pageIndex: number; viewport: PageViewport }) {
  const store = useEditStore();
  const viewer = useViewer();
  const { activeTool, selectedId, existing, flashId, isRedactionMode } = store.getState();
  const host = useRef<HTMLDivElement>(null);
  // The points of a drag under way, kept apart from what is drawn: a busy page may take
  // several moves, and the release, before it draws again.
  const dragPoints = useRef<Point[] | null>(null);
  const [draft, setDraft] = useState<Point[] | null>(null);
  const [live, setLive] = useState<{ id: string; rect: PdfRect } | null>(null);
  // Corners of a polygon or polyline being placed, and where the pointer is now.
  const [corners, setCorners] = useState<Point[] | null>(null);
  const [pointer, setPointer] = useState<Point | null>(null);
  const [textEditing, setTextEditing] = useState<TextEditing | null>(null);
  const [textPick, setTextPick] = useState<TextPick | null>(null);
  const activeSpec = annotationTool(activeTool);
  const vertexTool = activeSpec?.input === 'vertices' ? activeSpec : null;
  // Replies live in the comments list, not on the page.
  const items = store.history.annotations.filter((item) => item.pageIndex === pageIndex && !item.inReplyToId);
  // The file's own annotations are drawn by the page picture; here they only take clicks
  // while the user works with annotations, so reading and text selection stay untouched.
  const editing = viewer.flags.isAnnotationMode || viewer.flags.sidebars.comments;
  const ownOnPage = shownExisting(existing, store.history.edits).filter(
    (item) => item.pageIndex === pageIndex && !item.inReplyToId,
  );
  const flashed =
    flashId &&
    ([...items, ...ownOnPage] as Array<{ id: string; rect: PdfRect }>).find((item) => item.id === flashId);
  const drawing = drawsOnPage(activeTool);
  const frameFor = (item: { id: string; rect: PdfRect; subtype: number }) => (
    <SelectionFrame
      rect={item.rect}
      viewport={viewport}
      resizable={isResizable(item.subtype)}
      onLive={(rect) => setLive(rect ? { id: item.id, rect } : null)}
      onChange={(rect) => reshapeAnnotation(store, item.id, { rect })}
    />
  );
  const menuTarget =
    activeTool === 'select' && !live ? targetOf(selectedId, items, editing ? ownOnPage : []) : null;
  const menuRect = menuTarget && [...items, ...ownOnPage].find((item) => item.id === menuTarget.id)?.rect;
  const menuBox = menuRect ? pdfToBox(viewport, menuRect) : null;
  const selectedMark = isRedactionMode
    ? items.find((item) => item.id === selectedId && isPendingMark(item))
    : undefined;
  const markMenuBox = selectedMark ? pdfToBox(viewport, selectedMark.rect) : null;
  const notice = store.getState().deletedNotice;
  const noticeBox = notice && notice.pageIndex === pageIndex ? pdfToBox(viewport, notice.rect) : null;

  // A comment tool's new annotation is written in the comments list; the panel goes back to selecting.
  const { setSidebarOpen } = viewer;
  const openComment = useCallback(
    (id: string) => {
      store.set({ selectedId: id, activeTool: 'select', focusCommentId: id });
      setSidebarOpen('comments', true);
    },
    [store, setSidebarOpen],
  );

  // Another tool, or Escape, drops the corners placed so far.
  useEffect(() => {
    setCorners(null);
    setPointer(null);
  }, [activeTool]);
  useShortcut(
    escapeDismisses('annotation-corners-escape', () => setCorners(null)),
    corners !== null,
  );

  /** Opens a text box, new or the file's own, for typing (a double-click or the menu's edit button). */
  const editText = (item: {
    id: string;
    rect: PdfRect;
    subtype: number;
    contents?: string;
    color?: string | null;
    fontSize?: number;
    textAlign?: 0 | 1 | 2;
  }) => {
    if (activeTool !== 'select' || item.subtype !== Subtype.FreeText) return;
    setTextEditing({
      id: item.id,
      box: pdfToBox(viewport, item.rect),
      fontSize: (item.fontSize ?? 12) * viewport.scale,
      color: item.color ?? '#111111',
      align: item.textAlign ?? 0,
      contents: item.contents ?? '',
    });
  };
  const finishEditing = (text: string | null) => {
    const current = textEditing;
    setTextEditing(null);
    if (!current || text === null || text === current.contents) return;
    updateAnnotations(store, new Map([[current.id, { contents: text }]]));
  };

  // Text tools act on the selection the user makes in the text layer.
  useEffect(() => {
    if (!selectsText(activeTool)) return;
    const pageElement = host.current?.parentElement;
    if (!pageElement) return;
    const onUp = () => {
      const picked = selectedOnPage(pageElement, viewport, pageIndex);
      if (!picked) return;
      const made = makeFromText(store, activeTool, pageIndex, picked.rects, picked.text);
      store.history.add(made);
      window.getSelection()?.removeAllRanges();
      if (annotationTool(activeTool)?.comment) openComment(made.id);
    };
    pageElement.addEventListener('pointerup', onUp);
    return () => pageElement.removeEventListener('pointerup', onUp);
  }, [activeTool, pageIndex, store, viewport, openComment]);

  // Without a tool, selected text offers its own menu; any press elsewhere closes it.
  const offersTextMenu = activeTool === 'select' && !isRedactionMode;
  useEffect(() => {
    setTextPick(null);
    if (!offersTextMenu) return;
    const pageElement = host.current?.parentElement;
    if (!pageElement) return;
    let timer: number | undefined;
    // The selection is final only once the release has been handled.
    const onUp = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => setTextPick(selectedOnPage(pageElement, viewport, pageIndex)), 0);
    };
    const onDown = (event: PointerEvent) => {
      if (event.target instanceof Element && event.target.closest(TEXT_MENU_PARTS)) return;
      setTextPick(null);
    };
    pageElement.addEventListener('pointerup', onUp);
    // A right-click picks a word; WebKitGTK sends no pointerup after the context menu event.
    pageElement.addEventListener('contextmenu', onUp);
    window.addEventListener('pointerdown', onDown, true);
    return () => {
      window.clearTimeout(timer);
      pageElement.removeEventListener('pointerup', onUp);
      pageElement.removeEventListener('contextmenu', onUp);
      window.removeEventListener('pointerdown', onDown, true);
    };
  }, [offersTextMenu, pageIndex, viewport]);

  const local = (event: { clientX: number; clientY: number }) => {
    const bounds = host.current!.getBoundingClientRect();
    return { x: event.clientX - bounds.left, y: event.clientY - bounds.top };
  };

  return (
    <div
      ref={host}
      className="vq-page-overlay"
      data-drawing={drawing || undefined}
      style={{ cursor: drawing ? 'crosshair' : undefined }}
      onPointerDown={(event) => {
        if (markMenuBox) store.set({ selectedId: null });
        if (!drawing || event.button !== 0) return;
        event.preventDefault();
        if (vertexTool) return;
        event.currentTarget.setPointerCapture(event.pointerId);
        dragPoints.current = [local(event)];
        setDraft(dragPoints.current);
      }}
      onPointerMove={(event) => {
        if (dragPoints.current) {
          dragPoints.current = [...dragPoints.current, local(event)];
          setDraft(dragPoints.current);
        }
        if (corners) setPointer(local(event));
      }}
      onPointerUp={(event) => {
        if (vertexTool && event.button === 0) {
          setCorners(addVertex(corners ?? [], local(event)));
          return;
        }
        if (!dragPoints.current) return;
        const points = [...dragPoints.current, local(event)];
        dragPoints.current = null;
        setDraft(null);
        const made = makeFromDrag(store, activeTool, pageIndex, viewport, points);
        if (!made) return;
        store.history.add(made);
        store.set({ selectedId: made.id, activeTool: activeSpec?.deactivates ? 'select' : activeTool });
        if (activeSpec?.comment) openComment(made.id);
      }}
      onPointerCancel={() => {
        dragPoints.current = null;
        setDraft(null);
      }}
      onDoubleClick={(event) => {
        if (!vertexTool) return;
        const finished = finishVertices(
          vertexTool.closed ? 'polygon' : 'polyline',
          corners ?? [],
          local(event),
          vertexTool.clickSize,
          viewport.scale,
        );
        setCorners(null);
        if (!finished) return;
        const made = makeFromVertices(store, vertexTool, pageIndex, viewport, finished);
        store.history.add(made);
        store.set({ selectedId: made.id, activeTool: vertexTool.deactivates ? 'select' : vertexTool.id });
      }}
    >
      <svg width={viewport.width} height={viewport.height} className="vq-annotation-svg">
        <defs>
          <marker
            id="vq-arrow"
            viewBox="0 0 10 10"
            refX="9"
            refY="5"
            markerWidth="6"
            markerHeight="6"
            orient="auto-start-reverse"
          >
            <path d="M 0 0 L 10 5 L 0 10 z" fill="context-stroke" />
          </marker>
        </defs>
        {items.map((item) => {
          const selected = item.id === selectedId && activeTool === 'select';
          const drawn = live?.id === item.id ? { ...item, ...reshapePending(item, live.rect) } : item;
          return (
            <g
              key={item.id}
              data-annotation-holder={item.id}
              onPointerDown={(event) => {
                // A pending mark is picked for its menu even while marks are being drawn.
                if (activeTool !== 'select' && !(isRedactionMode && isPendingMark(item))) return;
                event.stopPropagation();
                store.set({ selectedId: item.id });
              }}
              onDoubleClick={() => editText(item)}
            >
              <Shape item={drawn} viewport={viewport} selected={item.id === selectedId && !selected} />
              {selected && frameFor(item)}
            </g>
          );
        })}
        {ownOnPage
          .filter((item) => hasLookEdit(store.history.edits[item.id], item.subtype))
          .map((item) => {
            const original = existing.find((entry) => entry.id === item.id);
            const rect = live?.id === item.id ? live.rect : item.rect;
            return original ? (
              <EditedLook
                key={`look-${item.id}`}
                store={store}
                original={original}
                edit={store.history.edits[item.id]!}
                box={pdfToBox(viewport, rect)}
                scale={viewport.scale}
                rotation={viewport.rotation}
              />
            ) : null;
          })}
        {editing &&
          ownOnPage.map((item) => {
            const box = pdfToBox(viewport, item.rect);
            const selected = item.id === selectedId;
            return (
              <g
                key={item.id}
                data-existing-annotation-id={item.id}
                data-selected={selected || undefined}
                onDoubleClick={() =>
                  editText({
                    ...item,
                    color: item.textColor ?? '#111111',
                    // A box that names no size gets one that fits its height.
                    fontSize:
                      item.fontSize ?? Math.max(8, Math.min(24, Math.abs(item.rect[3] - item.rect[1]) / 2)),
                  })
                }
              >
                <rect
                  {...box}
                  className="vq-annotation"
                  fill="transparent"
                  stroke={selected && activeTool !== 'select' ? '#228be6' : 'none'}
                  strokeDasharray="4 3"
                  onPointerDown={(event) => {
                    if (activeTool !== 'select') return;
                    event.stopPropagation();
                    store.set({ selectedId: item.id });
                  }}
                />
                {selected && activeTool === 'select' && frameFor(item)}
              </g>
            );
          })}
        {flashed && (
          <rect
            key={`flash-${flashed.id}`}
            {...pdfToBox(viewport, flashed.rect)}
            className="vq-annotation-flash"
            fill="rgba(255, 213, 0, 0.55)"
            stroke="rgba(255, 170, 0, 0.8)"
            strokeWidth={2}
          />
        )}
        {corners && corners.length > 0 && (
          <polyline
            className="vq-vertex-draft"
            points={[...corners, ...(pointer ? [pointer] : [])].map(({ x, y }) => `${x},${y}`).join(' ')}
            fill="none"
            stroke="#228be6"
            strokeWidth={2}
            strokeDasharray="4 3"
          />
        )}
        {draft && draft.length > 1 && (
          <polyline
            points={(activeSpec?.input === 'stroke' ? draft : [draft[0]!, draft[draft.length - 1]!])
              .map(({ x, y }) => `${x},${y}`)
              .join(' ')}
            fill="none"
            stroke="#228be6"
            strokeWidth={2}
            strokeDasharray={activeSpec?.input === 'stroke' ? undefined : '4 3'}
          />
        )}
      </svg>
      {menuTarget && menuBox && (
        <AnnotationMenu
          store={store}
          target={menuTarget}
          left={menuBox.x + menuBox.width / 2}
          top={menuBox.y + menuBox.height + MENU_GAP}
        />
      )}
      {selectedMark && markMenuBox && (
        <RedactMarkMenu
          store={store}
          id={selectedMark.id}
          left={markMenuBox.x + markMenuBox.width / 2}
          top={markMenuBox.y + markMenuBox.height + MENU_GAP}
        />
      )}
      {textPick && <TextSelectionMenu store={store} pick={textPick} onDone={() => setTextPick(null)} />}
      {textEditing && <FreeTextEditor key={textEditing.id} editing={textEditing} onDone={finishEditing} />}
      {noticeBox && (
        <DeletedNotice
          store={store}
          left={noticeBox.x + noticeBox.width / 2}
          top={noticeBox.y + noticeBox.height + MENU_GAP}
        />
      )}
    </div>
  );
}
