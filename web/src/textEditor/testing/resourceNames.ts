import { tokenizeContent } from '../pdfRaw/contentTokens';
import { bytesToLatin1 } from '../pdfRaw/latin1';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { dictEntries } from '../pdfRaw/tokenizer';

const CATEGORIES: Record<string, string> = { gs: 'ExtGState', Tf: 'Font', Do: 'XObject', sh: 'Shading' };

/** Every "page: /Name (Category)" a saved page's content names that its resources leave undefined. */
export function undefinedNames(bytes: Uint8Array): string[] {
  const index = parseRawIndex(bytes);
  if (!index) throw new Error('the saved file has no readable index');
  const missing: string[] = [];
  index.pageNumbers().forEach((pageNum, at) => {
    const resources = index.resolve(index.pageInherited(pageNum, 'Resources') ?? undefined);
    const entries = resources ? dictEntries(resources, 0)?.entries : undefined;
    const defined = (category: string) => {
      const inner = index.resolve(entries?.get(category)?.text);
      return new Set([...(inner ? (dictEntries(inner, 0)?.entries.keys() ?? []) : [])]);
    };
    const content = bytesToLatin1(index.pageContent(pageNum) ?? new Uint8Array());
    for (const op of tokenizeContent(content)) {
      const pattern = op.operator === 'scn' || op.operator === 'SCN' ? op.operands.at(-1) : undefined;
      const category = pattern?.startsWith('/') ? 'Pattern' : CATEGORIES[op.operator];
      const name = pattern ?? op.operands[0] ?? '';
      if (category && name.startsWith('/') && !defined(category).has(name.slice(1)))
        missing.push(`page ${at + 1}: ${name} (${category})`);
    }
  });
  return [...new Set(missing)];
}
