// A language's file is some 3,500 texts; parsing it took the page 100 to 600 ms of its
// start on a busy machine, time the frame could not draw in. A worker parses it beside the
// page's own start; the page only receives the finished object. On a busy machine the
// worker's thread can take over a second to start, while the page sits waiting for the
// frame's code: a worker that has not answered in a fifth of a second leaves the file to
// the page (the frame cannot draw in a language other than English before its texts are
// there).

export interface ParseRequest {
  id: number;
  text: string;
}

export type ParseReply =
  | { id: number; resources: Record<string, unknown>; error?: undefined }
  | { id: number; error: string; resources?: undefined };

type Waiting = { resolve: (resources: Record<string, unknown>) => void; reject: (error: Error) => void };

let parser: Worker | null = null;
let parserFailed = false;
let nextId = 1;
const waiting = new Map<number, Waiting & { text: string }>();

/** How long the page leaves a file to the worker before parsing it itself. */
export const WORKER_ANSWER_MS = 200;

let parserModule: Promise<typeof import('smol-toml')> | null = null;
const loadParser = () => (parserModule ??= import('smol-toml'));

async function parseHere(text: string): Promise<Record<string, unknown>> {
  const { parse } = await loadParser();
  return parse(text);
}

function settleHere(entry: Waiting & { text: string }) {
  parseHere(entry.text).then(entry.resolve, (error: unknown) =>
    entry.reject(error instanceof Error ? error : new Error(String(error))),
  );
}

/** Starts the worker ahead of the file's arrival; without workers (or when it fails) the page parses. */
export function startTranslationParser(): void {
  if (parser || parserFailed) return;
  if (typeof Worker === 'undefined') {
    parserFailed = true;
    return;
  }
  try {
    parser = new Worker(new URL('./tomlWorker.ts', import.meta.url), { type: 'module' });
  } catch {
    parserFailed = true;
    return;
  }
  parser.onmessage = (event: MessageEvent<ParseReply>) => {
    const entry = waiting.get(event.data.id);
    if (!entry) return;
    waiting.delete(event.data.id);
    // A language switch is rare: the worker's thread and heap are not kept for it.
    if (waiting.size === 0) {
      parser?.terminate();
      parser = null;
    }
    if (event.data.error !== undefined) entry.reject(new Error(event.data.error));
    else entry.resolve(event.data.resources);
  };
  // A worker that cannot start leaves its files to the page, now and from then on.
  parser.onerror = (event) => {
    event.preventDefault();
    parserFailed = true;
    parser?.terminate();
    parser = null;
    const stranded = [...waiting.values()];
    waiting.clear();
    stranded.forEach(settleHere);
  };
}

/**
 * The TOML text as an object, parsed off the page's thread where it can be. The page takes
 * an urgent file over from a worker slow to answer; any other waits for the worker.
 */
export function parseTranslations(
  text: string,
  { urgent }: { urgent: boolean } = { urgent: true },
): Promise<Record<string, unknown>> {
  startTranslationParser();
  return new Promise((resolve, reject) => {
    const entry = { resolve, reject, text };
    if (!parser) {
      settleHere(entry);
      return;
    }
    const id = nextId++;
    waiting.set(id, entry);
    parser.postMessage({ id, text } satisfies ParseRequest);
    if (!urgent) return;
    // The page's own parser is fetched meanwhile, ready for a worker too slow to answer.
    void loadParser().catch(() => undefined);
    setTimeout(() => takeOver(id), WORKER_ANSWER_MS);
  });
}

/** The page parses a file the worker has not answered yet; the worker's answer is then dropped. */
function takeOver(id: number) {
  const entry = waiting.get(id);
  if (!entry) return;
  waiting.delete(id);
  if (waiting.size === 0) {
    parser?.terminate();
    parser = null;
  }
  settleHere(entry);
}
