import { memo, useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { editorStore } from '../store/storeInstance';
import { nextGuideId, placeGuide, type Guide } from './guides';
import { RULER_PX, rulerScale, snapToMajor, tickLabel, type RulerScale } from './rulerTicks';

const BACKGROUND = '#f4f5f7';
const BORDER = '#c9ced6';
const TICK = '#7c8595';
const GUIDE = '#2c7be5';
const MINOR_PX = 4;
const MAJOR_PX = 9;
const GRAB_PX = 8;

/** The ticks and labels of one ruler, as an SVG strip along the page's top or left edge. */
const RulerStrip = memo(function RulerStrip({
  side,
  lengthPx,
  scale,
  ticks,
}: {
  side: 'top' | 'left';
  lengthPx: number;
  scale: number;
  ticks: RulerScale;
}) {
  const top = side === 'top';
  const path = ticks.ticks
    .map(({ value, major }) => {
      const at = (value * scale).toFixed(1);
      const from = RULER_PX - (major ? MAJOR_PX : MINOR_PX);
      return top ? `M${at} ${from}V${RULER_PX}` : `M${from} ${at}H${RULER_PX}`;
    })
    .join('');
  return (
    <svg
      width={top ? lengthPx : RULER_PX}
      height={top ? RULER_PX : lengthPx}
      style={{ display: 'block' }}
      aria-hidden
    >
      <path d={path} stroke={TICK} strokeWidth={1} shapeRendering="crispEdges" />
      {ticks.ticks
        .filter((tick) => tick.major)
        .map(({ value }) => {
          const at = value * scale;
          const label = tickLabel(value, ticks.decimals);
          return top ? (
            <text key={value} x={at + 2} y={8} fontSize={8} fill={TICK}>
              {label}
            </text>
          ) : (
            <text
              key={value}
              x={8}
              y={at + 2}
              transform={`rotate(-90 8 ${at + 2})`}
              textAnchor="end"
              fontSize={8}
              fill={TICK}
            >
              {label}
            </text>
          );
        })}
    </svg>
  );
});

interface GuideDrag {
  /** The guide being moved; null for a new one pulled from a ruler. */
  id: string | null;
  axis: Guide['axis'];
  pointer: number;
  value: number;
  /** Released now, the guide would go: the pointer is off the page or over a ruler. */
  removing: boolean;
}

const rounded = (value: number) => String(Math.round(value * 100) / 100);

interface RulersProps {
  pageIndex: number;
  widthPt: number;
  heightPt: number;
  scale: number;
  guides: readonly Guide[];
}

/**
 * A page's rulers along its top and left edges, and its alignment guides. A guide is
 * pulled out of a ruler (vertical from the top one), snaps to the nearest major tick
 * unless Alt is held, and goes again when dragged onto a ruler or off the page.
 */
export function Rulers({ pageIndex, widthPt, heightPt, scale, guides }: RulersProps) {
  const { t } = useTranslation();
  const [drag, setDrag] = useState<GuideDrag | null>(null);
  const across = useMemo(() => rulerScale(widthPt, scale), [widthPt, scale]);
  const down = useMemo(() => rulerScale(heightPt, scale), [heightPt, scale]);
  const unit = t('pdfTextEditor.rulers.unit', 'pt');
  /** Ends the drag under way, if any: its listeners go with it. */
  const stopDrag = useRef<(() => void) | null>(null);
  useEffect(() => () => stopDrag.current?.(), []);

  // The listeners are set in the press itself: a quick release must not slip past them.
  const start = (event: ReactPointerEvent, axis: Guide['axis'], guide: Guide | null) => {
    // Ctrl (Cmd) with Shift starts the stage's marquee, even over a ruler.
    if (event.button !== 0 || ((event.ctrlKey || event.metaKey) && event.shiftKey)) return;
    const page = (event.currentTarget as HTMLElement).closest<HTMLElement>('.vq-editor-page');
    if (!page) return;
    // Neither a marquee, a new text box nor a change of selection starts here.
    event.stopPropagation();
    event.preventDefault();
    stopDrag.current?.();
    const ticks = axis === 'vertical' ? across : down;
    let current: GuideDrag = {
      id: guide?.id ?? null,
      axis,
      pointer: event.pointerId,
      value: guide?.value ?? 0,
      removing: !guide,
    };
    const follow = (moved: PointerEvent) => {
      const rect = page.getBoundingClientRect();
      const x = moved.clientX - rect.left;
      const y = moved.clientY - rect.top;
      const along = axis === 'vertical' ? x : y;
      const offPage = x < 0 || y < 0 || x > rect.width || y > rect.height;
      current = {
        ...current,
        value: snapToMajor(along / scale, ticks.major, scale, !moved.altKey),
        removing: offPage || x < RULER_PX || y < RULER_PX,
      };
    };
    const move = (moved: PointerEvent) => {
      if (moved.pointerId !== current.pointer) return;
      follow(moved);
      setDrag(current);
    };
    const up = (released: PointerEvent) => {
      if (released.pointerId !== current.pointer) return;
      follow(released);
      stop();
      const store = editorStore();
      const all = store.getState().guides;
      const placed = all.find((candidate) => candidate.id === current.id);
      if (!placed && current.removing) return;
      const next = placed ?? { id: nextGuideId(), pageIndex, axis, value: current.value };
      store.setGuides(placeGuide(all, next, current.removing ? null : current.value));
    };
    const cancel = (cancelled: PointerEvent) => {
      if (cancelled.pointerId === current.pointer) stop();
    };
    const stop = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', cancel);
      stopDrag.current = null;
      setDrag(null);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', cancel);
    stopDrag.current = stop;
    setDrag(current);
  };

  const shown: Guide[] = guides.filter((guide) => guide.id !== drag?.id);
  const dragged = drag && { id: drag.id ?? 'new', pageIndex, axis: drag.axis, value: drag.value };
  const widthPx = Math.max(1, Math.round(widthPt * scale));
  const heightPx = Math.max(1, Math.round(heightPt * scale));

  const guideLine = (guide: Guide, moving: boolean) => {
    const vertical = guide.axis === 'vertical';
    const at = guide.value * scale;
    return (
      <div
        key={guide.id}
        className="vq-editor-guide"
        data-guide-id={moving ? undefined : guide.id}
        data-axis={guide.axis}
        title={t(
          'pdfTextEditor.rulers.guide',
          'Alignment guide at {{value}} {{unit}} - drag onto a ruler to remove',
          { value: rounded(guide.value), unit },
        )}
        onPointerDown={(event) => start(event, guide.axis, guide)}
        style={{
          position: 'absolute',
          left: vertical ? at - GRAB_PX / 2 : 0,
          top: vertical ? 0 : at - GRAB_PX / 2,
          width: vertical ? GRAB_PX : widthPx,
          height: vertical ? heightPx : GRAB_PX,
          cursor: vertical ? 'ew-resize' : 'ns-resize',
          pointerEvents: 'auto',
          touchAction: 'none',
          opacity: moving && drag?.removing ? 0.35 : 1,
        }}
      >
        <div
          style={{
            position: 'absolute',
            background: GUIDE,
            left: vertical ? GRAB_PX / 2 : 0,
            top: vertical ? 0 : GRAB_PX / 2,
            width: vertical ? 1 : '100%',
            height: vertical ? '100%' : 1,
          }}
        />
        {moving && (
          <span
            className="vq-editor-guide-label"
            style={{
              position: 'absolute',
              left: vertical ? GRAB_PX : 24,
              top: vertical ? 24 : GRAB_PX,
              padding: '0 4px',
              fontSize: 11,
              whiteSpace: 'nowrap',
              color: 'white',
              background: GUIDE,
              borderRadius: 2,
            }}
          >
            {`${rounded(guide.value)} ${unit}`}
          </span>
        )}
      </div>
    );
  };

  const strip = {
    position: 'absolute',
    background: BACKGROUND,
    pointerEvents: 'auto',
    boxSizing: 'border-box',
    overflow: 'hidden',
    touchAction: 'none',
  } as const;
  const ruler = (side: 'top' | 'left') => {
    const top = side === 'top';
    const lengthPx = top ? widthPx : heightPx;
    return (
      <div
        className="vq-editor-ruler"
        data-side={side}
        onPointerDown={(event) => start(event, top ? 'vertical' : 'horizontal', null)}
        style={{
          ...strip,
          left: 0,
          top: 0,
          width: top ? lengthPx : RULER_PX,
          height: top ? RULER_PX : lengthPx,
          cursor: top ? 'ew-resize' : 'ns-resize',
          [top ? 'borderBottom' : 'borderRight']: `1px solid ${BORDER}`,
        }}
      >
        <RulerStrip side={side} lengthPx={lengthPx} scale={scale} ticks={top ? across : down} />
      </div>
    );
  };

  return (
    <div
      className="vq-editor-rulers"
      data-testid="text-editor-rulers"
      style={{ position: 'absolute', inset: 0, pointerEvents: 'none', zIndex: 4 }}
    >
      {shown.map((guide) => guideLine(guide, false))}
      {dragged && guideLine(dragged, true)}
      {ruler('top')}
      {ruler('left')}
      <div
        className="vq-editor-ruler-corner"
        title={t('pdfTextEditor.rulers.corner', 'Drag from a ruler to add an alignment guide')}
        style={{
          ...strip,
          left: 0,
          top: 0,
          width: RULER_PX,
          height: RULER_PX,
          borderRight: `1px solid ${BORDER}`,
          borderBottom: `1px solid ${BORDER}`,
        }}
      />
    </div>
  );
}
