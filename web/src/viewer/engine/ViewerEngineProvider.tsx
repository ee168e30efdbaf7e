// Gives the viewer's parts the one engine of the mounted viewer.
import type { PdfEngine } from '@embedpdf/models';
import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';

import { translate } from '../../i18n/translate';
import { ViewerEngineHost } from './engineHost';

export type EngineState =
  | { status: 'loading'; engine: null; error: null }
  | { status: 'ready'; engine: PdfEngine; error: null }
  | { status: 'error'; engine: null; error: string };

const LOADING: EngineState = { status: 'loading', engine: null, error: null };

const EngineContext = createContext<EngineState | null>(null);

/** What the viewer shows when its engine could not start. */
export function engineErrorText(error: unknown): string {
  const reason = error instanceof Error ? error.message : String(error);
  const heading = translate('viewer.engineError', 'Failed to initialize PDF viewer engine');
  return reason ? `${heading}: ${reason}` : heading;
}

/** The state of the engine a host starts on mount and shuts down on unmount. */
export function useEngineHost(start: () => ViewerEngineHost = () => new ViewerEngineHost()): EngineState {
  const [state, setState] = useState<EngineState>(LOADING);
  useEffect(() => {
    let live = true;
    const host = start();
    const failed = (error: unknown) =>
      live && setState({ status: 'error', engine: null, error: engineErrorText(error) });
    host.ready.then((engine) => live && setState({ status: 'ready', engine, error: null }), failed);
    // A worker that could not load the module answers nothing: its failure is shown instead.
    void host.failed.then(failed);
    return () => {
      live = false;
      void host.destroy();
    };
    // One engine for the life of the viewer.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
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
