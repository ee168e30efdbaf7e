// Gives the viewer's parts the application's one engine.
import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';

import { translate } from '../../i18n/translate';
import { sharedEngineHost, type ViewerEngineHost } from './engineHost';
import type { ViewerEngine } from './pageGlyphs';

export type EngineState =
  | { status: 'loading'; engine: null; error: null }
  | { status: 'ready'; engine: ViewerEngine; error: null }
  | { status: 'error'; engine: null; error: string };

const LOADING: EngineState = { status: 'loading', engine: null, error: null };

const EngineContext = createContext<EngineState | null>(null);

/** What the viewer shows when its engine could not start. */
export function engineErrorText(error: unknown): string {
  const reason = error instanceof Error ? error.message : String(error);
  const heading = translate('viewer.engineError', 'Failed to initialize PDF viewer engine');
  return reason ? `${heading}: ${reason}` : heading;
}

/**
 * The state of the application's engine as a view mounts: ready at once when an earlier
 * view started it, else loading until it has started. Leaving the view leaves the engine
 * running for the next one.
 */
export function useEngineHost(host: () => ViewerEngineHost = sharedEngineHost): EngineState {
  const [current] = useState(host);
  const [state, setState] = useState<EngineState>(() =>
    current.engine ? { status: 'ready', engine: current.engine, error: null } : LOADING,
  );
  useEffect(() => {
    let live = true;
    const failed = (error: unknown) =>
      live && setState({ status: 'error', engine: null, error: engineErrorText(error) });
    current.ready.then(
      (engine) =>
        live &&
        setState((shown) => (shown.engine === engine ? shown : { status: 'ready', engine, error: null })),
      failed,
    );
    // A worker that could not load the module answers nothing: its failure is shown instead.
    void current.failed.then(failed);
    return () => {
      live = false;
    };
  }, [current]);
  return state;
}

export function ViewerEngineProvider({ children }: { children: ReactNode }) {
  const state = useEngineHost();
  return <EngineContext.Provider value={state}>{children}</EngineContext.Provider>;
}

/** The viewer's engine: loading until it has started, or why it could not. */
export function useViewerEngine(): EngineState {
  const state = useContext(EngineContext);
  if (!state) throw new Error('useViewerEngine must be used within a ViewerEngineProvider');
  return state;
}
