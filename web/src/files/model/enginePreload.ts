// Starting the PDF engine ahead of the file it will show. Its worker fetches and compiles
// a module of several megabytes, seconds on a busy machine: started as the user opens a
// file input, that time passes while they pick; started once a file is open, it runs
// before the view asks. The viewer, which owns the engine, fills in how to start it.
import { createSeam } from '../../lib/createSeam';

export const enginePreloadSeam = createSeam<(() => void) | null>(null);

let started = false;

/** Starts the PDF engine, once per page; nothing until the viewer has said how. */
export function preloadEngine(): void {
  if (started) return;
  const start = enginePreloadSeam.get();
  if (!start) return;
  started = true;
  start();
}

export function resetEnginePreloadForTests(): void {
  started = false;
  enginePreloadSeam.reset();
}
