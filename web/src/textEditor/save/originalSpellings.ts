import { type BodyOf, withObjectBodies } from '../pdfRaw/compact';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import type { RawIndex } from '../pdfRaw/rawIndex';
import { sameObject } from '../pdfRaw/sameValue';
import { openedIndex } from './sharedResources';

// The engine writes a whole file back from what it holds: every object it read on the
// way (the page tree, the fonts and resources the edited page shares with others)
// comes back in its own spelling, reals in single precision (583.3 as 583.29999,
// 841.89 as 841.89001). The values are the same to the engine, but they are not the
// bytes the other pages were drawn and read from; a reader that lays out text by exact
// widths places a line of a monospaced listing one column over. Each object the engine
// gives back unchanged is written as the file had it.

/**
 * For the saved whole file's objects: the opened file's spelling of an object that says
 * what the opened file's object of that number said; null when there is none, or the files
 * cannot be compared (streams are left as the engine wrote them: their length may be an
 * object of the opened file that the saved one no longer has).
 */
export function originalSpellingOf(opened: Uint8Array): BodyOf | null {
  const before = openedIndex(opened);
  // Strings of an encrypted file cannot be copied into a file saved without its security.
  if (!before || before.encrypted) return null;
  const found = answersFor(before);
  return (num, gen, written) => {
    if (/\bstream\b/.test(written) || before.generationOf(num) !== gen) return null;
    const original = before.objectBody(num);
    if (original === null || original.trim() === written.trim() || /\bstream\b/.test(original)) return null;
    const known = found.get(num);
    if (known?.written === written) return known.answer;
    const answer = sameObject({ text: written }, { text: original }) ? original : null;
    found.set(num, { written: ownCopy(written), answer });
    return answer;
  };
}

/** The saved whole file with every object the engine only read written as the opened file had it; null when none. */
export function withOriginalSpellings(opened: Uint8Array, saved: Uint8Array): Uint8Array | null {
  const body = originalSpellingOf(opened);
  return body ? withObjectBodies(saved, body) : null;
}

/** What the comparison found for an object as the engine last wrote it. */
interface Answer {
  written: string;
  answer: string | null;
}

// Every save of a document has the engine write the objects it read again (a page tree
// and the pages, fonts and resources under it: hundreds in a long file), nearly all as
// the save before wrote them; comparing each value again cost a good part of every save.
const answers = new WeakMap<RawIndex, Map<number, Answer>>();

function answersFor(index: RawIndex): Map<number, Answer> {
  let found = answers.get(index);
  if (!found) answers.set(index, (found = new Map()));
  return found;
}

/** The text as a string of its own: a slice would keep the whole saved file's text alive with it. */
const ownCopy = (text: string) => bytesToLatin1(latin1ToBytes(text));
