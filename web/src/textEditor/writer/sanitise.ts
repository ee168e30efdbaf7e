/** Keeps what a standard-14 font can draw: Latin-1 without control characters; no-break space becomes a space. */
export function sanitiseLatin1(text: string): string {
  let out = '';
  for (const character of text) {
    const code = character.codePointAt(0) ?? 0;
    if (code === 9 || code === 10 || code === 13) out += character;
    else if (code < 32 || code === 127 || (code >= 128 && code <= 159) || code > 255) continue;
    else if (code === 160) out += ' ';
    else out += character;
  }
  return out;
}

/** The characters that sanitising removes, in order. */
export function removedBySanitising(text: string): string[] {
  const kept = new Set([...sanitiseLatin1(text)]);
  return [...text].filter((character) => !kept.has(character) && character !== '\u00a0');
}
