/**
 * A name safe to use as a single file name: the last path segment, with characters
 * that file systems reject and runs of white space turned into one underscore.
 */
export function sanitizeFilename(name: string): string {
  const lastSegment = name.split(/[/\\]/).pop() ?? '';
  return lastSegment
    .replace(/[<>:"/\\|?*]/g, '_')
    .replace(/\s+/g, '_')
    .replace(/_+/g, '_')
    .replace(/^_+|_+$/g, '');
}
