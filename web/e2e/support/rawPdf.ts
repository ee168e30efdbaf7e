// PDFs written object by object, for files far larger than a PDF library builds in
// reasonable time and memory: a million outline entries, a list of 100,000 attachments.

/**
 * A PDF of `count` objects, numbered from 1, with a plain cross-reference table; object 1
 * is the catalog. `object(number)` writes the body of each.
 */
export function rawPdf(count: number, object: (number: number) => string): Buffer {
  const chunks: Buffer[] = [];
  const offsets: number[] = [];
  let length = 0;
  const push = (text: string) => {
    const chunk = Buffer.from(text, 'latin1');
    chunks.push(chunk);
    length += chunk.length;
  };
  push('%PDF-1.7\n');
  for (let number = 1; number <= count; number += 1) {
    offsets.push(length);
    push(`${number} 0 obj\n${object(number)}\nendobj\n`);
  }
  const xref = length;
  const table = [`xref\n0 ${count + 1}\n0000000000 65535 f \n`];
  for (const offset of offsets) table.push(`${String(offset).padStart(10, '0')} 00000 n \n`);
  table.push(`trailer\n<< /Size ${count + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  push(table.join(''));
  return Buffer.concat(chunks, length);
}
