import { releaseFileResources } from './enginesAdapter';
import type { TarnwellFileStub } from './types';

export const DEFAULT_CLEANUP_DELAY_MS = 30_000;

const isBlobUrl = (url: string | undefined): url is string =>
  typeof url === 'string' && url.startsWith('blob:');

/** Object URLs, clean-up timers and engine resources of one file context. */
export class FileLifecycle {
  private readonly blobUrls = new Set<string>();
  private readonly timers = new Map<string, ReturnType<typeof setTimeout>>();
  private readonly generations = new Map<string, number>();

  trackBlobUrl(url: string): void {
    if (isBlobUrl(url)) this.blobUrls.add(url);
  }

  revokeBlobUrl(url: string | undefined): void {
    if (!isBlobUrl(url)) return;
    this.blobUrls.delete(url);
    try {
      URL.revokeObjectURL(url);
    } catch {
      // Already gone.
    }
  }

  cancelCleanup(id: string): void {
    const timer = this.timers.get(id);
    if (timer !== undefined) clearTimeout(timer);
    this.timers.delete(id);
  }

  /** Drops a file's bytes and everything made for it. */
  freeFile(id: string, stub: TarnwellFileStub | undefined, files: Map<string, File>): void {
    const file = files.get(id);
    files.delete(id);
    this.cancelCleanup(id);
    if (file) releaseFileResources(file);
    if (!stub) return;
    this.revokeBlobUrl(stub.thumbnailUrl);
    this.revokeBlobUrl(stub.blobUrl);
    for (const page of stub.processedFile?.pages ?? []) this.revokeBlobUrl(page.thumbnail);
  }

  /** Runs the clean-up after the delay, unless another schedule came in between; a negative delay only cancels. */
  scheduleCleanup(id: string, delay: number, cleanup: () => void): void {
    this.cancelCleanup(id);
    if (delay < 0) return;
    const generation = (this.generations.get(id) ?? 0) + 1;
    this.generations.set(id, generation);
    this.timers.set(
      id,
      setTimeout(() => {
        this.timers.delete(id);
        if (this.generations.get(id) === generation) cleanup();
      }, delay),
    );
  }

  destroy(): void {
    for (const url of [...this.blobUrls]) this.revokeBlobUrl(url);
    for (const id of [...this.timers.keys()]) this.cancelCleanup(id);
    this.generations.clear();
  }
}
