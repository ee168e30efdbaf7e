// Opens the shown file and swaps in new content: the new document replaces the old one
// only once it has loaded, and only the newest request counts.
import { useEffect, useMemo, useRef, useState } from 'react';

import { readFileBytes } from '../../engines';
import { holdForFirstPage, releaseFirstPageHold } from '../../files/model/firstPageHold';
import { loadEngineLibrary } from '../engine/engineHost';
import { useViewerEngine } from '../engine/ViewerEngineProvider';
import { loadCancelledMessage, ViewerDocument } from './ViewerDocument';

// The viewer's code loads when a file is first shown: the engine's code loads alongside
// it, rather than after the viewer has mounted.
void loadEngineLibrary().catch(() => undefined);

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
  // The file is read while the engine starts, not after.
  const reading = useMemo(() => {
    performance.mark('vq-viewer:open');
    const read = readFileBytes(file);
    read.catch(() => undefined);
    return read;
  }, [file]);

  // The cards' reads wait while this file's first page is on its way.
  useEffect(() => {
    holdForFirstPage();
    return releaseFirstPageHold;
  }, [file]);

  useEffect(() => {
    if (!engine) return;
    const mine = ++generation.current;
    const controller = new AbortController();
    setState((current) => ({ ...current, swapping: current.document !== null, error: null }));
    void (async () => {
      try {
        const bytes = await reading;
        performance.mark('vq-viewer:bytes');
        const opened = await ViewerDocument.open(engine, { bytes, file }, key, controller.signal);
        if (mine !== generation.current) {
          // A newer request or leaving the viewer overtook this one: its document is closed.
          await opened.destroy();
          console.info('[viewer]', loadCancelledMessage());
          return;
        }
        const previous = shown.current;
        shown.current = opened;
        setState({ document: opened, error: null, swapping: false });
        void opened.firstDrawn.then(releaseFirstPageHold);
        if (previous) void previous.destroy();
      } catch (error) {
        if (mine !== generation.current) {
          console.info('[viewer]', error instanceof Error ? error.message : String(error));
          return;
        }
        releaseFirstPageHold();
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
  }, [engine, reading, file, key]);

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
