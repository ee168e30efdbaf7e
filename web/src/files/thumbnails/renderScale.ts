const MiB = 1024 * 1024;

/** Thumbnail render scale by file size: large files render smaller. */
export function calculateScaleFromFileSize(size: number): number {
  if (size < 10 * MiB) return 1.0;
  if (size < 50 * MiB) return 0.8;
  if (size < 200 * MiB) return 0.6;
  if (size < 500 * MiB) return 0.4;
  return 0.3;
}
