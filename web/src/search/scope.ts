import type { SearchScope } from './superSearchEvents';

const ALIASES: Record<string, SearchScope> = {
  file: 'files',
  files: 'files',
  tool: 'tools',
  tools: 'tools',
  setting: 'settings',
  settings: 'settings',
};

export interface ScopedQuery {
  /** Empty: every scope. */
  scopes: SearchScope[];
  text: string;
}

/** "file: tools: x" searches files and tools for x; an unknown word ends the scope prefix. */
export function parseScopedQuery(input: string): ScopedQuery {
  const scopes: SearchScope[] = [];
  let rest = input.trimStart();
  for (;;) {
    const match = /^([^\s:]+)\s*:\s*/.exec(rest);
    const scope = match ? ALIASES[match[1]!.toLowerCase()] : undefined;
    if (!match || !scope) break;
    if (!scopes.includes(scope)) scopes.push(scope);
    rest = rest.slice(match[0].length);
  }
  return { scopes, text: rest.trim() };
}
