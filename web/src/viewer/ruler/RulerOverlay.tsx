import './ruler.css';

// The ruler over one page: clicks set a line's ends, the pending line follows the
// pointer, and each measurement shows its lengths where its label has room.
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import type { PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { longEnoughForLabel, visibleLabels, type LabelBox } from './labels';
import { estimatedLabelWidth, measurementText } from './measurementText';
import { rulerStore, useRulerState, type Measurement, type RulerPoint } from './rulerStore';

const LABEL_HEIGHT = 46;

function toScreen(viewport: PageViewport, point: { x: number; y: number }): [number, number] {
  const [x, y] = viewport.convertToViewportPoint(point.x, point.y) as [number, number];
  return [x, y];
}

function pointFrom(
  event: ReactPointerEvent<HTMLElement>,
  viewport: PageViewport,
  pageIndex: number,
): RulerPoint {
  const bounds = event.currentTarget.getBoundingClientRect();
  const [x, y] = viewport.convertToPdfPoint(event.clientX - bounds.left, event.clientY - bounds.top) as [
    number,
    number,
  ];
  return { pageIndex, x, y };
}

export function RulerOverlay({ pageIndex, viewport }: { pageIndex: number; viewport: PageViewport }) {
  const { t } = useTranslation();
  const ruler = useRulerState();
  if (!ruler.active) return null;

  const own = ruler.measurements.filter((measurement) => measurement.start.pageIndex === pageIndex);
  const drawn = own.map((measurement) => {
    const [x1, y1] = toScreen(viewport, measurement.start);
    const [x2, y2] = toScreen(viewport, measurement.end);
    const text = measurementText(measurement.start, measurement.end, ruler.pdfScales, ruler.userScale);
    const lines = [
      ...(text.scaled ? [`${t('viewer.ruler.scaled', 'Scaled')}: ${text.scaled}`] : []),
      `${t('viewer.ruler.physical', 'Physical')}: ${text.physical}`,
      text.angle,
    ];
    const width = estimatedLabelWidth(lines);
    return { measurement, x1, y1, x2, y2, lines, width, length: Math.hypot(x2 - x1, y2 - y1) };
  });
  const candidates: LabelBox[] = drawn
    .filter(
      (line) =>
        ruler.labelMode === 'show-all' ||
        (ruler.labelMode === 'hide-small' && longEnoughForLabel(line.length, line.width)),
    )
    .map((line) => ({
      id: line.measurement.id,
      length: line.length,
      left: (line.x1 + line.x2) / 2 - line.width / 2,
      top: (line.y1 + line.y2) / 2 - LABEL_HEIGHT / 2,
      width: line.width,
      height: LABEL_HEIGHT,
    }));
  const labelled = ruler.labelMode === 'hide-all' ? new Set<string>() : visibleLabels(candidates);

  const pending = ruler.start?.pageIndex === pageIndex ? ruler.start : null;
  const pointer = pending && ruler.pointer?.pageIndex === pageIndex ? ruler.pointer : null;
  const live = pending && pointer ? liveLine(pending, pointer) : null;

  function liveLine(start: RulerPoint, end: RulerPoint) {
    const [x1, y1] = toScreen(viewport, start);
    const [x2, y2] = toScreen(viewport, end);
    const text = measurementText(start, end, ruler.pdfScales, ruler.userScale);
    return { x1, y1, x2, y2, text: text.scaled ?? text.physical, long: Math.hypot(x2 - x1, y2 - y1) > 4 };
  }

  return (
    <div
      className="vq-ruler-layer"
      data-testid="ruler-layer"
      data-page-index={pageIndex}
      data-pass-through={ruler.passThrough || undefined}
      onPointerDown={(event) => {
        if (event.button !== 0 || event.altKey) return;
        event.stopPropagation();
        event.preventDefault();
        rulerStore.click(pointFrom(event, viewport, pageIndex));
      }}
      onPointerMove={(event) => rulerStore.movePointer(pointFrom(event, viewport, pageIndex))}
    >
      <svg width="100%" height="100%">
        {drawn.map(({ measurement, x1, y1, x2, y2 }) => (
          <g key={measurement.id} data-measurement-id={measurement.id}>
            <line x1={x1} y1={y1} x2={x2} y2={y2} stroke="#2563eb" strokeWidth={2} />
            <circle cx={x1} cy={y1} r={3} fill="#2563eb" />
            <circle cx={x2} cy={y2} r={3} fill="#2563eb" />
          </g>
        ))}
        {live && (
          <line
            x1={live.x1}
            y1={live.y1}
            x2={live.x2}
            y2={live.y2}
            stroke="#2563eb"
            strokeWidth={2}
            strokeDasharray="7 4"
          />
        )}
      </svg>
      {drawn.map(({ measurement, x1, y1, x2, y2, lines }) => (
        <MeasurementMarks
          key={measurement.id}
          measurement={measurement}
          lines={labelled.has(measurement.id) ? lines : null}
          at={[(x1 + x2) / 2, (y1 + y2) / 2]}
          end={[x2, y2]}
          deleteLabel={t('viewer.ruler.delete', 'Delete measurement')}
        />
      ))}
      {live?.long && (
        <div
          className="vq-ruler-label"
          style={{ left: (live.x1 + live.x2) / 2, top: (live.y1 + live.y2) / 2 }}
        >
          {live.text}
        </div>
      )}
    </div>
  );
}

function MeasurementMarks({
  measurement,
  lines,
  at,
  end,
  deleteLabel,
}: {
  measurement: Measurement;
  lines: string[] | null;
  at: [number, number];
  end: [number, number];
  deleteLabel: string;
}) {
  return (
    <>
      {lines && (
        <div
          className="vq-ruler-label"
          data-testid="ruler-label"
          data-measurement-id={measurement.id}
          style={{ left: at[0], top: at[1] }}
        >
          {lines.map((line) => (
            <div key={line}>{line}</div>
          ))}
        </div>
      )}
      <button
        type="button"
        className="vq-ruler-delete"
        aria-label={deleteLabel}
        title={deleteLabel}
        style={{ left: end[0] + 12, top: end[1] - 12 }}
        onPointerDown={(event) => event.stopPropagation()}
        onClick={() => rulerStore.remove(measurement.id)}
      >
        ×
      </button>
    </>
  );
}
