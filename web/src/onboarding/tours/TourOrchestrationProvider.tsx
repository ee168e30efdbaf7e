import './tours.css';

import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';

import { TOOLS_TOUR, type TourAction } from './toolsTour';
import { stepAfter, type TourMove } from './tourNavigation';
import { TourOverlay } from './TourOverlay';
import {
  restoreWorkbench,
  saveAndClearWorkbench,
  type SavedWorkbench,
  type TourWorkbench,
} from './tourWorkbench';
import { useTourActions } from './useTourActions';
import { useTourWorkbench } from './useTourWorkbench';

export const START_TOUR_EVENT = 'tarnwell:start-tour';

export type TourType = 'tools' | 'admin';

export function startTour(tourType: TourType): void {
  window.dispatchEvent(new CustomEvent(START_TOUR_EVENT, { detail: { tourType } }));
}

interface Running {
  index: number;
  busy: boolean;
}

interface RunnerProps {
  workbench: TourWorkbench;
  perform: (action: TourAction) => Promise<void>;
  tourFiles: Set<string>;
}

/** The tools tour's steps and its borrowing of the workbench; the application's side comes in as props. */
export function TourRunner({ workbench, perform, tourFiles }: RunnerProps) {
  const [running, setRunning] = useState<Running | null>(null);
  const saved = useRef<SavedWorkbench | null>(null);
  // Actions run once, the first time the tour reaches their step; going back only looks.
  const reached = useRef(-1);
  const generation = useRef(0);

  const show = useCallback(
    async (index: number) => {
      const step = TOOLS_TOUR[index]!;
      const mine = generation.current;
      const act = index > reached.current ? step.before : undefined;
      reached.current = Math.max(reached.current, index);
      setRunning({ index, busy: act !== undefined });
      if (!act) return;
      try {
        await perform(act);
      } catch (error) {
        console.error(`[Tour] step ${index + 1} could not prepare:`, error);
      }
      if (generation.current === mine) setRunning({ index, busy: false });
    },
    [perform],
  );

  const finish = useCallback(() => {
    generation.current += 1;
    setRunning(null);
    const borrowed = saved.current;
    saved.current = null;
    if (!borrowed) return;
    const roots = new Set(tourFiles);
    tourFiles.clear();
    void restoreWorkbench(workbench, borrowed, roots).catch((error: unknown) =>
      console.error('[Tour] giving back the workbench failed:', error),
    );
  }, [workbench, tourFiles]);

  const start = useCallback(() => {
    if (saved.current) return;
    generation.current += 1;
    tourFiles.clear();
    saved.current = saveAndClearWorkbench(workbench);
    reached.current = -1;
    void show(0);
  }, [workbench, tourFiles, show]);

  useEffect(() => {
    const onStart = (event: Event) => {
      const detail = (event as CustomEvent<{ tourType?: unknown } | null>).detail;
      // The administrators' tour walks pages this application does not have; only the tools tour runs.
      if (detail?.tourType === 'tools') start();
    };
    window.addEventListener(START_TOUR_EVENT, onStart);
    return () => window.removeEventListener(START_TOUR_EVENT, onStart);
  }, [start]);

  const onMove = (move: TourMove) => {
    if (!running) return;
    const next = stepAfter(move, running.index, TOOLS_TOUR.length);
    if (next === null) finish();
    else void show(next);
  };

  if (!running) return null;
  return (
    <TourOverlay
      step={TOOLS_TOUR[running.index]!}
      index={running.index}
      total={TOOLS_TOUR.length}
      busy={running.busy}
      onMove={onMove}
    />
  );
}

/** Runs the guided tours on "tarnwell:start-tour". */
export function TourOrchestrationProvider({ children }: { children: ReactNode }) {
  const [tourFiles] = useState(() => new Set<string>());
  const workbench = useTourWorkbench();
  const perform = useTourActions(tourFiles);
  return (
    <>
      {children}
      <TourRunner workbench={workbench} perform={perform} tourFiles={tourFiles} />
    </>
  );
}
