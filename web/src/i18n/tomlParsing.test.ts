// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { parseTranslations } from './tomlParsing';

// The test DOM has no workers: this is the page's own parse, which a worker that fails to start also falls back to.
describe('translation parsing', () => {
  it.each([
    [
      'sections and escapes',
      'cancel = "Cancel"\n[viewer]\nzoom = "Zoom \\"in\\""\n',
      { cancel: 'Cancel', viewer: { zoom: 'Zoom "in"' } },
    ],
    ['an empty file', '', {}],
  ])('gives the texts of %s', async (_name, text, expected) => {
    await expect(parseTranslations(text)).resolves.toEqual(expected);
  });

  it('reports a broken file as a failure, never as empty texts', async () => {
    await expect(parseTranslations('cancel = "Cancel\n')).rejects.toThrow();
  });
});

describe('translation parsing beside a worker', () => {
  const text = 'cancel = "Cancel"\n';

  // A worker that answers only when told to, as one still starting on a busy machine.
  function stubWorker() {
    const workers: Array<{ terminated: boolean; answer: () => void }> = [];
    class SlowWorker {
      onmessage: ((event: MessageEvent) => void) | null = null;
      onerror: ((event: Event) => void) | null = null;
      terminated = false;
      constructor() {
        workers.push(this as unknown as (typeof workers)[number]);
      }
      postMessage({ id }: { id: number }) {
        (this as unknown as { answer: () => void }).answer = () =>
          this.onmessage?.({ data: { id, resources: { cancel: 'From the worker' } } } as MessageEvent);
      }
      terminate() {
        this.terminated = true;
      }
    }
    vi.stubGlobal('Worker', SlowWorker);
    return workers;
  }

  // Each case loads the module afresh: whether workers exist is settled once per page.
  beforeEach(() => vi.resetModules());
  afterEach(() => vi.unstubAllGlobals());

  it('takes the worker’s answer when it comes in time', async () => {
    const workers = stubWorker();
    const { parseTranslations: parse } = await import('./tomlParsing');
    const parsed = parse(text);
    workers[0]!.answer();
    await expect(parsed).resolves.toEqual({ cancel: 'From the worker' });
  });

  it('parses in the page when the worker is slow to answer, and drops the worker', async () => {
    const workers = stubWorker();
    const { parseTranslations: parse, WORKER_ANSWER_MS } = await import('./tomlParsing');
    vi.useFakeTimers();
    const parsed = parse(text);
    vi.advanceTimersByTime(WORKER_ANSWER_MS);
    vi.useRealTimers();
    await expect(parsed).resolves.toEqual({ cancel: 'Cancel' });
    expect(workers[0]!.terminated).toBe(true);
    // A late answer changes nothing.
    workers[0]!.answer();
    await expect(parsed).resolves.toEqual({ cancel: 'Cancel' });
  });

  it('leaves a file read in the background to the worker however slow it is', async () => {
    const workers = stubWorker();
    const { parseTranslations: parse, WORKER_ANSWER_MS } = await import('./tomlParsing');
    vi.useFakeTimers();
    const parsed = parse(text, { urgent: false });
    vi.advanceTimersByTime(WORKER_ANSWER_MS * 10);
    vi.useRealTimers();
    expect(workers[0]!.terminated).toBe(false);
    workers[0]!.answer();
    await expect(parsed).resolves.toEqual({ cancel: 'From the worker' });
  });
});
