// Loads a document structure (bookmarks, attachments) while the document may still be
// opening: the engine answers nothing, or fails saying the document is not open, until
// it is ready.

export interface RetryOptions {
  attempts?: number;
  delayMs?: number;
  sleep?: (ms: number) => Promise<void>;
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** A failure that means "not open yet" rather than "cannot be read". */
export function isStillOpening(error: unknown): boolean {
  const message = (error instanceof Error ? error.message : String(error ?? '')).toLowerCase();
  return message.includes('document') && message.includes('not') && message.includes('open');
}

/**
 * Runs `fetch` up to 30 times, 50 ms apart, while it answers nothing or fails with
 * a "still opening" message; any other failure is thrown at once. After the last
 * attempt the answer counts as an empty list.
 */
export async function fetchWithRetry<T>(
  fetch: () => Promise<T[] | null | undefined>,
  { attempts = 30, delayMs = 50, sleep = wait }: RetryOptions = {},
): Promise<T[]> {
  for (let attempt = 1; attempt <= attempts; attempt++) {
    try {
      const result = await fetch();
      if (result) return result;
    } catch (error) {
      if (!isStillOpening(error)) throw error;
    }
    if (attempt < attempts) await sleep(delayMs);
  }
  return [];
}
