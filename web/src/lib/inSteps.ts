// Whole copies of a large file's bytes on the page's thread, made a piece at a time: one
// copy of a file of a hundred megabytes held the window for one to several seconds on a
// busy machine (the first touches of that much fresh memory included).

/** Bytes handled per step: a few milliseconds of the window each. */
export const STEP_BYTES = 4_194_304;

/**
 * Settles in a later task, letting the window answer in between. A message, not a timer:
 * timers of a window out of sight are held back for a second each.
 */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * A blob of `bytes` made in steps: a blob built of blobs shares their memory, so only the
 * pieces are copied, each in a task of its own.
 */
export async function blobInSteps(bytes: Uint8Array, type: string): Promise<Blob> {
  if (bytes.byteLength <= STEP_BYTES) return new Blob([bytes as Uint8Array<ArrayBuffer>], { type });
  const parts: Blob[] = [];
  for (let at = 0; at < bytes.byteLength; at += STEP_BYTES) {
    if (at > 0) await nextTask();
    parts.push(new Blob([bytes.subarray(at, at + STEP_BYTES) as Uint8Array<ArrayBuffer>]));
  }
  return new Blob(parts, { type });
}
