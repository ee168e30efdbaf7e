import { bytesToLatin1 } from '../pdfRaw/latin1';
import { parseRawIndex } from '../pdfRaw/rawIndex';

/**
 * Objects a file defines from byte `from` on (all of it by default) that nothing
 * reached from its trailer refers to, and all it defines there; cross-reference
 * streams do not count.
 */
export function unreachableObjects(
  bytes: Uint8Array,
  from = 0,
): { numbers: number[]; unreachable: number[] } {
  const index = parseRawIndex(bytes);
  if (!index) throw new Error('the file has no readable index');
  const numbers = [
    ...new Set(
      [...bytesToLatin1(bytes.subarray(from)).matchAll(/(\d+) 0 obj\b/g)].map((match) => Number(match[1])),
    ),
  ];
  const reached = new Set<number>();
  const pending = [...index.trailer.values()].flatMap((span) => [...span.text.matchAll(/(\d+) \d+ R/g)]);
  const queue = pending.map((match) => Number(match[1]));
  while (queue.length > 0) {
    const num = queue.pop() as number;
    if (reached.has(num)) continue;
    reached.add(num);
    const body = index.objectBody(num) ?? '';
    const dictPart = body.split(/\bstream\b/)[0] ?? '';
    for (const match of dictPart.matchAll(/(\d+)\s+(\d+)\s+R\b/g)) queue.push(Number(match[1]));
  }
  const xrefStream = (num: number) => /\/Type\s*\/XRef/.test(index.objectBody(num) ?? '');
  return { numbers, unreachable: numbers.filter((num) => !reached.has(num) && !xrefStream(num)) };
}
