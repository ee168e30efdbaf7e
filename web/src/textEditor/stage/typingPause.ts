/**
 * Work that must never hold a keystroke up (a whole-document serialisation for the
 * server's codes) waits for a pause in typing: a key in any run box puts it off again.
 * A key pressed right after the click that focused a box is then handled at once,
 * instead of behind work the focus started.
 */
export const TYPING_PAUSE_MS = 300;

const waiting = new Set<() => void>();
let timer: ReturnType<typeof setTimeout> | null = null;

function restart(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
  if (waiting.size === 0) return;
  timer = setTimeout(() => {
    timer = null;
    const tasks = [...waiting];
    waiting.clear();
    for (const task of tasks)
      try {
        task();
      } catch (error) {
        console.error('[pdf-editor] work put off until typing paused failed', error);
      }
  }, TYPING_PAUSE_MS);
}

/** Runs the task once no key has been typed for a pause; the returned function cancels it. */
export function whenTypingPauses(task: () => void): () => void {
  const once = () => task();
  waiting.add(once);
  restart();
  return () => {
    waiting.delete(once);
    if (waiting.size === 0) restart();
  };
}

/** A key or input in a run box: the waiting work waits for the next pause. */
export function noteTyping(): void {
  if (waiting.size > 0) restart();
}
