// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { createToolRegistryFixture } from '../testing/toolRegistryFixture';
import type { ToolRegistry, ToolRegistryEntry } from '../services/toolRegistry/types';
import { fuzzyScore } from './fuzzyScore';
import { rankTools } from './rankTools';

function tool(
  name: string,
  synonyms: string[] = [],
  fields: Partial<ToolRegistryEntry> = {},
): ToolRegistryEntry {
  return {
    icon: null,
    name,
    description: '',
    component: null,
    categoryId: 'standardTools',
    subcategoryId: 'general',
    endpoints: [],
    automationSettings: null,
    synonyms,
    ...fields,
  };
}

const registry: ToolRegistry = {
  merge: tool('Merge', ['combine', 'join']),
  compress: tool('Compress', ['shrink', 'reduce size']),
  pdfTextEditor: tool('PDF Text Editor'),
  convert: tool('Convert', ['pdf to word']),
  ocr: tool('OCR', ['text recognition']),
  crop: tool('Crop PDF pages', ['trim']),
  classify: tool('Classify', ['merge labels'], { hiddenFromToolList: true }),
};

const ids = (query: string) => rankTools(registry, query).map((hit) => hit.id);

describe('fuzzyScore', () => {
  it.each([
    ['mrge', 'merge', 48],
    ['merge', 'Merge', 100],
    ['', 'merge', 0],
    ['mèrge', 'merge', 100],
    ['comp', 'Compress', 96],
    ['size', 'a rather long description of a tool that mentions the word size only near its very end', 0],
    ['zzzz', 'merge', 0],
  ])('%s against %s scores %i', (query, text, score) => {
    expect(fuzzyScore(query, text)).toBe(score);
  });
});

describe('rankTools', () => {
  it('finds merge from a typo by edit distance', () => {
    expect(ids('mrge')).toEqual(['merge']);
  });

  it('lists name containment by position before synonym containment', () => {
    // "pdf" sits at 0 in "PDF Text Editor", at 10 in "Crop PDF pages"; convert only through its synonym.
    expect(ids('pdf')).toEqual(['pdfTextEditor', 'crop', 'convert']);
    expect(rankTools(registry, 'pdf')[2]?.matchedText).toBe('pdf to word');
  });

  it.each(['   ', 'zzzz', ''])('lists every listed tool in registry order for %j', (query) => {
    expect(ids(query)).toEqual(['pdfTextEditor', 'merge', 'crop', 'compress', 'convert', 'ocr']);
  });

  it('ignores accents in the query', () => {
    expect(ids('mèrge')).toEqual(['merge']);
  });

  it('never lists a hidden tool, even when only its synonym matches', () => {
    expect(ids('labels')).not.toContain('classify');
    expect(ids('classify')).not.toContain('classify');
  });

  it('lists each tool once, at its best place', () => {
    // "shrnk" is near "shrink" (synonym) only; "compres" is contained in the name.
    expect(ids('shrnk')).toEqual(['compress']);
    expect(rankTools(registry, 'shrnk')[0]?.matchedText).toBe('shrink');
    expect(ids('compres')).toEqual(['compress']);
  });

  it('works on the shared fixture registry', () => {
    expect(rankTools(createToolRegistryFixture(), 'sign').map((hit) => hit.id)).toEqual(['sign', 'certSign']);
  });
});
