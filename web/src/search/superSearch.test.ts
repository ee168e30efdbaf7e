// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { createToolRegistryFixture } from '../testing/toolRegistryFixture';
import { shownCount } from './rankItems';
import { parseScopedQuery } from './scope';
import type { SettingsSearchEntry } from './settingsIndex';
import { runSuperSearch, type SuperSearchSources } from './superSearch';

const setting = (section: 'general' | 'about', label: string, anchor?: string): SettingsSearchEntry => ({
  section,
  ...(anchor ? { anchor } : {}),
  label,
  englishLabel: label,
  keywords: [],
});

const sources: SuperSearchSources = {
  files: [
    { id: 'a', name: 'tools-report.pdf' },
    { id: 'b', name: 'Compression notes.pdf' },
  ],
  registry: createToolRegistryFixture(),
  settings: {
    sections: [setting('general', 'General'), setting('about', 'About')],
    settings: [
      setting('general', 'Theme', 'appearance'),
      setting('general', 'General layout', 'layout'),
      setting('about', 'Frontend Licenses', 'frontendThirdPartyLicenses'),
    ],
  },
};

const scopesOf = (query: string) => runSuperSearch(query, sources).map((group) => group.scope);

describe('scope words', () => {
  it.each([
    ['tools: comp', ['tools'], 'comp'],
    ['file: tools: x', ['files', 'tools'], 'x'],
    ['Settings:theme', ['settings'], 'theme'],
    ['foo: x', [], 'foo: x'],
    ['tools: foo: x', ['tools'], 'foo: x'],
    ['  comp ', [], 'comp'],
  ])('%j searches %j for %j', (query, scopes, text) => {
    expect(parseScopedQuery(query)).toEqual({ scopes, text });
  });

  it('limits the groups searched', () => {
    expect(scopesOf('comp')).toEqual(['files', 'tools']);
    expect(scopesOf('tools: comp')).toEqual(['tools']);
    expect(runSuperSearch('tools: comp', sources)[0]!.results.map((result) => result.title)).toEqual([
      'Compress',
    ]);
    expect(scopesOf('tools:   ')).toEqual([]);
  });
});

describe('group sizes', () => {
  it.each([
    [30, false, 5],
    [30, true, 24],
    [6, false, 6],
    [7, false, 5],
    [0, false, 0],
  ])('%i results (expanded %s) show %i', (total, expanded, shown) => {
    expect(shownCount(total, expanded)).toBe(shown);
  });

  it('keeps at most 24 results a group', () => {
    const files = Array.from({ length: 30 }, (_, index) => ({
      id: `f${index}`,
      name: `invoice ${index}.pdf`,
    }));
    const [group] = runSuperSearch('file: invoice', { ...sources, files });
    expect(group!.results).toHaveLength(24);
    expect(shownCount(group!.results.length, false)).toBe(5);
  });
});

describe('settings results', () => {
  it('scores a setting one above an equally matching section', () => {
    const withTwin = {
      ...sources,
      settings: {
        ...sources.settings,
        settings: [...sources.settings.settings, setting('general', 'General')],
      },
    };
    const results = runSuperSearch('settings: general', withTwin)[0]!.results;
    expect(results.map((result) => [result.title, result.score])).toEqual([
      ['General', 101],
      ['General', 100],
      ['General layout', 94],
    ]);
    expect(results[2]!.kind === 'setting' && results[2]!.path).toBe('/settings/general#layout');
  });

  it('finds a section through its texts only from three characters', () => {
    const found = runSuperSearch('settings: fro', sources)[0]!.results;
    const about = found.find((result) => result.title === 'About');
    expect(about).toMatchObject({ score: 20, subtitle: 'Frontend Licenses', path: '/settings/about' });
    const short = runSuperSearch('settings: fr', sources)[0]?.results ?? [];
    expect(short.some((result) => result.title === 'About')).toBe(false);
  });
});

describe('tool results', () => {
  it('searches the id as words, leaves hidden and surface-less tools out', () => {
    const titles = (query: string) =>
      (runSuperSearch(`tools: ${query}`, sources)[0]?.results ?? []).map((result) => result.title);
    expect(titles('cert sign')).toContain('Certificate Sign');
    expect(titles('classify')).toEqual([]);
    expect(titles('read')).toEqual(['Read']);
  });
});
