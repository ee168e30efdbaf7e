// Seeds come from the project's own fixtures: the files the tests and journeys use.
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';

/** The repository's root: the runner is started in the web folder. */
export function repositoryRoot(): string {
  return process.env.VQ_REPOSITORY_ROOT ?? join(process.cwd(), '..');
}

/** Every file below `folder` (relative to the repository) with one of the extensions, up to a size. */
export async function fixtureFiles(
  folder: string,
  extensions: string[],
  maxBytes: number,
): Promise<Uint8Array[]> {
  const found: Uint8Array[] = [];
  const walk = async (path: string): Promise<void> => {
    let entries;
    try {
      entries = await readdir(path, { withFileTypes: true });
    } catch {
      return;
    }
    for (const entry of entries.sort((a, b) => a.name.localeCompare(b.name))) {
      const full = join(path, entry.name);
      if (entry.isDirectory()) await walk(full);
      else if (extensions.some((extension) => entry.name.toLowerCase().endsWith(extension))) {
        const bytes = new Uint8Array(await readFile(full));
        if (bytes.length <= maxBytes) found.push(bytes);
      }
    }
  };
  await walk(join(repositoryRoot(), folder));
  return found;
}
