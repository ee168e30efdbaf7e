import { normalizeSearchText } from '../picker/normalize';
import { isChoosable } from '../picker/toolSections';
import type { ToolId } from '../services/toolRegistry/toolIds';
import type { ToolRegistry, ToolRegistryEntry } from '../services/toolRegistry/types';
import { GROUP_CAP, rankByFields } from './rankItems';
import { parseScopedQuery } from './scope';
import type { SettingsSearchEntry } from './settingsIndex';
import type { SearchScope } from './superSearchEvents';

export interface FileSearchItem {
  id: string;
  name: string;
}

export type SuperSearchResult =
  | { kind: 'file'; key: string; title: string; score: number; fileId: string }
  | {
      kind: 'tool';
      key: string;
      title: string;
      subtitle: string;
      score: number;
      toolId: ToolId;
      link?: string;
    }
  | { kind: 'setting'; key: string; title: string; subtitle?: string; score: number; path: string };

export interface SuperSearchGroup {
  scope: SearchScope;
  results: SuperSearchResult[];
}

export interface SuperSearchSources {
  files: readonly FileSearchItem[];
  registry: ToolRegistry;
  settings: { sections: SettingsSearchEntry[]; settings: SettingsSearchEntry[] };
}

const ORDER: SearchScope[] = ['files', 'tools', 'settings'];

function idWords(id: string): string {
  return id.replace(/([a-z0-9])([A-Z])/g, '$1 $2').toLowerCase();
}

function settingsPath(entry: SettingsSearchEntry): string {
  return `/settings/${entry.section}${entry.anchor ? `#${entry.anchor}` : ''}`;
}

function searchFiles(text: string, files: readonly FileSearchItem[]): SuperSearchResult[] {
  return rankByFields(text, files, (file) => [file.name]).map(({ item, score }) => ({
    kind: 'file',
    key: `file:${item.id}`,
    title: item.name,
    score,
    fileId: item.id,
  }));
}

function searchTools(text: string, registry: ToolRegistry): SuperSearchResult[] {
  const tools = (Object.entries(registry) as Array<[ToolId, ToolRegistryEntry | undefined]>).flatMap(
    ([id, tool]) => (tool && !tool.hiddenFromToolList && isChoosable(id, tool) ? [{ id, tool }] : []),
  );
  return rankByFields(text, tools, ({ id, tool }) => [
    idWords(id),
    tool.name,
    tool.description,
    ...tool.synonyms,
  ]).map(({ item, score }) => ({
    kind: 'tool',
    key: `tool:${item.id}`,
    title: item.tool.name,
    subtitle: item.tool.description,
    score,
    toolId: item.id,
    ...(item.tool.link ? { link: item.tool.link } : {}),
  }));
}

function searchSettings(text: string, index: SuperSearchSources['settings']): SuperSearchResult[] {
  const fields = (entry: SettingsSearchEntry) => [entry.label, entry.englishLabel, ...entry.keywords];
  const toResult = (entry: SettingsSearchEntry, score: number, subtitle?: string): SuperSearchResult => ({
    kind: 'setting',
    key: `setting:${entry.section}:${entry.anchor ?? ''}:${entry.label}`,
    title: entry.label,
    score,
    path: settingsPath(entry),
    ...(subtitle ? { subtitle } : {}),
  });
  const sections = rankByFields(text, index.sections, fields);
  const settings = rankByFields(text, index.settings, fields, 1);
  const results = [
    ...sections.map(({ item, score }) => toResult(item, score)),
    ...settings.map(({ item, score }) => toResult(item, score)),
  ];

  // A section is also found through any text it holds, once the query is long enough to mean something.
  const q = normalizeSearchText(text);
  if (q.length >= 3) {
    const matched = new Set(sections.map(({ item }) => item.section));
    for (const section of index.sections) {
      if (matched.has(section.section)) continue;
      const hit = index.settings
        .filter((setting) => setting.section === section.section)
        .map((setting) => setting.label)
        .find((label) => normalizeSearchText(label).includes(q));
      if (hit) results.push(toResult(section, 20, hit));
    }
  }
  return results.sort((a, b) => b.score - a.score);
}

/** The grouped results of the super search, each group capped. */
export function runSuperSearch(input: string, sources: SuperSearchSources): SuperSearchGroup[] {
  const { scopes, text } = parseScopedQuery(input);
  const wanted = scopes.length > 0 ? scopes : ORDER;
  if (!normalizeSearchText(text)) return [];
  const search: Record<SearchScope, () => SuperSearchResult[]> = {
    files: () => searchFiles(text, sources.files),
    tools: () => searchTools(text, sources.registry),
    settings: () => searchSettings(text, sources.settings),
  };
  return ORDER.filter((scope) => wanted.includes(scope))
    .map((scope) => ({ scope, results: search[scope]().slice(0, GROUP_CAP) }))
    .filter((group) => group.results.length > 0);
}
