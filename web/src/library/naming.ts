export const RENAME_MAX_LENGTH = 200;
const ILLEGAL_NAME_CHARACTERS = /[\\/:*?"<>|]/;

export function splitName(name: string): { base: string; extension: string } {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? { base: name.slice(0, dot), extension: name.slice(dot) } : { base: name, extension: '' };
}

/** "{base} (copy){ext}", then "(copy 2)", "(copy 3)"… until no listed file has the name. */
export function duplicateName(name: string, existing: Iterable<string>): string {
  const taken = new Set(existing);
  const { base, extension } = splitName(name);
  let candidate = `${base} (copy)${extension}`;
  for (let n = 2; taken.has(candidate); n += 1) candidate = `${base} (copy ${n})${extension}`;
  return candidate;
}

export type RenameRefusal = 'illegalCharacters' | 'empty' | 'tooLong';

export type RenameCheck =
  { kind: 'unchanged' } | { kind: 'refused'; reason: RenameRefusal } | { kind: 'renamed'; name: string };

/** Checks an edited base name; the extension of the current name stays. */
export function checkRename(currentName: string, editedBase: string): RenameCheck {
  const { extension } = splitName(currentName);
  const base = editedBase.trim();
  const name = `${base}${extension}`;
  if (name === currentName) return { kind: 'unchanged' };
  if (ILLEGAL_NAME_CHARACTERS.test(base)) return { kind: 'refused', reason: 'illegalCharacters' };
  // An empty base would leave a name that is only the extension, or nothing at all.
  if (base === '') return { kind: 'refused', reason: 'empty' };
  if (base.length > RENAME_MAX_LENGTH) return { kind: 'refused', reason: 'tooLong' };
  return { kind: 'renamed', name };
}
