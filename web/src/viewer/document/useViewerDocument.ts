// Opens the shown file and swaps in new content: the new document replaces the old one
// only once it has loaded, and only the newest request counts.
import { useEffect, useRef, useState } from 'react';

import { readFileBytes } from '../../engines';
import { useViewerEngine } from '../engine/ViewerEngineProvider';
import { ViewerDocument } from './ViewerDocument';

export interface DocumentState {
  document: ViewerDocument | null;
  error: string | null;
  /** A replacement is loading while the previous document stays shown. */
  swapping: boolean;
}

export function useViewerDocument(file: File, key: string): DocumentState {
  const { engine, error: engineError } = useViewerEngine();
  const [state, setState] = useState<DocumentState>({ document: null, error: null, swapping: false });
  const generation = useRef(0);
  const shown = useRef<ViewerDocument | null>(null);

  useEffect(() => {
    if (!engine) return;
    const mine = ++generation.current;
    const controller = new AbortController();
    setState((current) => ({ ...current, swapping: current.document !== null, error: null }));
    void (async () => {
      try {
        performance.mark('vq-viewer:open');
        const bytes = await readFileBytes(file);
        performance.mark('vq-viewer:bytes');
        const opened = await ViewerDocument.open(engine, bytes, key, controller.signal);
        if (mine !== generation.current) {
          // A newer request overtook this one: its document is closed without a word.
          await opened.destroy();
          return;
        }
        const previous = shown.current;
        shown.current = opened;
        setState({ document: opened, error: null, swapping: false });
        if (previous) void previous.destroy();
      } catch (error) {
        if (mine !== generation.current) return;
        const message = error instanceof Error ? error.message : String(error);
        if (shown.current) console.error('[viewer] Replacement document failed to open:', error);
        setState((current) =>
          current.document
            ? { ...current, swapping: false }
            : { document: null, error: message, swapping: false },
        );
      }
    })();
    return () => controller.abort();
  }, [engine, file, key]);

  useEffect(
    () => () => {
      generation.current += 1;
      void shown.current?.destroy();
      shown.current = null;
    },
    [],
  );
  if (engineError && !state.document) return { document: null, error: engineError, swapping: false };
  return state;
}
