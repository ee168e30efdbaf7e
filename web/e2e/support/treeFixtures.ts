// Files whose trees are far larger than a sidebar shows, written by our own script at
// test time: outlines nested deep or listed wide, and a long list of attachments.
import { rawPdf } from './rawPdf';

/**
 * A one-page PDF whose outline entries are objects 4 onwards, entry `last` the last at the
 * top level; `entry(i, ref)` writes entry i.
 */
function outlinePdf(
  count: number,
  last: number,
  entry: (index: number, ref: (index: number) => string) => string,
): Buffer {
  const ref = (index: number) => `${index + 4} 0 R`;
  const page = count + 4;
  return rawPdf(page, (number) => {
    if (number === 1) return '<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R /PageMode /UseOutlines >>';
    if (number === 2) return `<< /Type /Pages /Kids [${page} 0 R] /Count 1 >>`;
    if (number === 3) return `<< /Type /Outlines /First ${ref(0)} /Last ${ref(last)} >>`;
    if (number === page) return '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>';
    return entry(number - 4, ref);
  });
}

/** Each entry the only child of the one before. */
export function deepOutline(depth: number): Buffer {
  return outlinePdf(depth, 0, (index, ref) => {
    const parent = index === 0 ? '3 0 R' : ref(index - 1);
    const child = index + 1 < depth ? ` /First ${ref(index + 1)} /Last ${ref(index + 1)} /Count 1` : '';
    return `<< /Title (Level ${index + 1}) /Parent ${parent}${child} /Dest [${depth + 4} 0 R /Fit] >>`;
  });
}

/** Every entry at the top level. */
export function wideOutline(entries: number): Buffer {
  return outlinePdf(entries, entries - 1, (index, ref) => {
    const prev = index > 0 ? ` /Prev ${ref(index - 1)}` : '';
    const next = index + 1 < entries ? ` /Next ${ref(index + 1)}` : '';
    return `<< /Title (Entry ${index + 1}) /Parent 3 0 R${prev}${next} /Dest [${entries + 4} 0 R /Fit] >>`;
  });
}

/** The name of attachment `index`, in the name tree's order. */
export const attachmentName = (index: number) => `file-${String(index + 1).padStart(7, '0')}.txt`;

/**
 * A one-page PDF with `count` attachments in a name tree of leaves of 1,000 names, every
 * one a file of its own that shares one small embedded stream.
 */
export function attachmentsPdf(count: number): Buffer {
  const PER_LEAF = 1_000;
  const leaves = Math.ceil(count / PER_LEAF);
  // 1 catalog, 2 pages, 3 page, 4 the shared stream, 5 the tree's root, then the leaves,
  // then one file specification per attachment.
  const firstLeaf = 6;
  const firstSpec = firstLeaf + leaves;
  const kids = Array.from({ length: leaves }, (_, leaf) => `${firstLeaf + leaf} 0 R`).join(' ');
  return rawPdf(firstSpec + count - 1, (number) => {
    if (number === 1) return '<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles 5 0 R >> >>';
    if (number === 2) return '<< /Type /Pages /Kids [3 0 R] /Count 1 >>';
    if (number === 3) return '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>';
    if (number === 4)
      return '<< /Type /EmbeddedFile /Length 5 /Params << /Size 5 >> >>\nstream\nhello\nendstream';
    if (number === 5) return `<< /Kids [${kids}] >>`;
    if (number < firstSpec) {
      const from = (number - firstLeaf) * PER_LEAF;
      const to = Math.min(count, from + PER_LEAF);
      const names: string[] = [];
      for (let index = from; index < to; index += 1)
        names.push(`(${attachmentName(index)}) ${firstSpec + index} 0 R`);
      return `<< /Names [${names.join(' ')}] /Limits [(${attachmentName(from)}) (${attachmentName(to - 1)})] >>`;
    }
    const name = attachmentName(number - firstSpec);
    return `<< /Type /Filespec /F (${name}) /UF (${name}) /EF << /F 4 0 R >> >>`;
  });
}

/** A one-page PDF of about `size` bytes without any tree: its bulk is an unused stream. */
export function plainPdf(size: number): Buffer {
  return rawPdf(4, (number) => {
    if (number === 1) return '<< /Type /Catalog /Pages 2 0 R >>';
    if (number === 2) return '<< /Type /Pages /Kids [3 0 R] /Count 1 >>';
    if (number === 3) return '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>';
    return `<< /Length ${size} >>\nstream\n${'%'.repeat(size)}\nendstream`;
  });
}
