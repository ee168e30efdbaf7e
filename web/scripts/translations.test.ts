// @vitest-environment node
import { fileURLToPath } from 'node:url';
import { parse } from 'smol-toml';
import { describe, expect, it } from 'vitest';

import { buildReferenceFile, collectFromSources, toToml } from './translations.mjs';

describe('English reference extraction', () => {
  it('collects keys with their English texts and reports what is missing', () => {
    const { entries, problems } = collectFromSources([
      {
        name: 'a.tsx',
        text: [
          "t('a.title', 'It\\'s \"here\"')",
          'translate("a.count", "{{n}} files", { n })',
          "t('a.missing')",
          't(dynamicKey, "x")',
          "t('a.title', 'Other text')",
          'format(value)',
          "i18n.t('b.x', `plain`)",
        ].join('\n'),
      },
    ]);
    expect(Object.fromEntries(entries)).toEqual({
      'a.title': 'It\'s "here"',
      'a.count': '{{n}} files',
      'b.x': 'plain',
    });
    expect(problems).toEqual([
      'a.tsx:3: "a.missing" has no English text',
      'a.tsx:4: the key is not a plain string',
      'a.tsx:5: "a.title" has two English texts',
    ]);
  });

  it('writes an English singular given as defaultValue_one as the key\'s "_one" form', () => {
    const { entries, problems } = collectFromSources([
      {
        name: 'b.tsx',
        text: [
          "t('b.items', '{{count}} items', { count: n, defaultValue_one: '{{count}} item' })",
          "t('b.pages', '{{count}} pages', {\n  count: size({ a: '}' }),\n  defaultValue_one: \"{{count}} page\",\n})",
          "t('b.plain', '{{count}} rows', { count: n }); call({ defaultValue_one: 'not mine' })",
          "t('b.nested', '{{count}} files', { count: n, inner: { defaultValue_one: 'deeper' } })",
          "t('b.items', '{{count}} items', { count: n, defaultValue_one: 'one item' })",
        ].join('\n'),
      },
    ]);
    expect(Object.fromEntries(entries)).toEqual({
      'b.items': '{{count}} items',
      'b.items_one': '{{count}} item',
      'b.pages': '{{count}} pages',
      'b.pages_one': '{{count}} page',
      'b.plain': '{{count}} rows',
      'b.nested': '{{count}} files',
    });
    expect(problems).toEqual(['b.tsx:8: "b.items_one" has two English texts']);
  });

  it('writes nested tables and refuses a key that is both text and table', () => {
    const { toml, problems } = toToml(
      new Map([
        ['native.update.rail', 'Update'],
        ['top', 'Top'],
        ['top.x', 'X'],
      ]),
    );
    expect(parse(toml)).toEqual({ native: { update: { rail: 'Update' } }, top: 'Top' });
    expect(problems).toEqual(['"top.x" is both a text and a group of texts']);
  });

  it('finds an English text for every key the front end uses', () => {
    const reference = buildReferenceFile(fileURLToPath(new URL('../src', import.meta.url)));
    expect(reference.problems).toEqual([]);
    expect(parse(reference.toml)).toMatchObject({
      native: { update: { title: 'Update to version {{version}}' } },
    });
  });
});
