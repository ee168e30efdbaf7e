import type { ToolId } from '../services/toolRegistry/toolIds';
import type { ToolRegistry, ToolRegistryEntry } from '../services/toolRegistry/types';
import { fuzzyScore } from './fuzzyScore';
import { normalizeSearchText, searchThreshold } from './normalize';
import { entriesInRegistryOrder } from './registryOrder';

export interface RankedTool {
  id: ToolId;
  tool: ToolRegistryEntry;
  /** The synonym that matched, when the match came from one. */
  matchedText?: string;
}

interface Hit extends RankedTool {
  tier: number;
  /** Position for containment tiers, negated score for fuzzy ones: lower sorts first. */
  key: number;
  tieLength: number;
}

function listedTools(registry: ToolRegistry): Array<[ToolId, ToolRegistryEntry]> {
  return entriesInRegistryOrder(registry).filter(([, tool]) => !tool.hiddenFromToolList);
}

function bestSynonym(query: string, synonyms: readonly string[]): { text: string; score: number } | null {
  let best: { text: string; score: number } | null = null;
  for (const synonym of synonyms) {
    const score = fuzzyScore(query, synonym);
    if (!best || score > best.score) best = { text: synonym, score };
    if (score >= 95) break;
  }
  return best;
}

/** The picker's search: name hits by position, then synonym hits, then near misses; never empty. */
export function rankTools(registry: ToolRegistry, query: string): RankedTool[] {
  const tools = listedTools(registry);
  const q = normalizeSearchText(query);
  if (!q) return tools.map(([id, tool]) => ({ id, tool }));

  const threshold = searchThreshold(q);
  const hits: Hit[] = [];
  for (const [id, tool] of tools) {
    const name = normalizeSearchText(tool.name);
    const nameAt = name.indexOf(q);
    if (nameAt >= 0) {
      hits.push({ id, tool, tier: 0, key: nameAt, tieLength: name.length });
      continue;
    }
    const synonym = tool.synonyms.find((text) => normalizeSearchText(text).includes(q));
    if (synonym !== undefined) {
      const text = normalizeSearchText(synonym);
      hits.push({ id, tool, matchedText: synonym, tier: 1, key: text.indexOf(q), tieLength: text.length });
      continue;
    }
    const nameScore = fuzzyScore(q, tool.name);
    if (nameScore >= threshold) hits.push({ id, tool, tier: 2, key: -nameScore, tieLength: 0 });
    const fuzzySynonym = bestSynonym(q, tool.synonyms);
    if (fuzzySynonym && fuzzySynonym.score >= threshold) {
      hits.push({
        id,
        tool,
        matchedText: fuzzySynonym.text,
        tier: 3,
        key: -fuzzySynonym.score,
        tieLength: 0,
      });
    }
  }
  if (hits.length === 0) return tools.map(([id, tool]) => ({ id, tool }));

  // Array.prototype.sort is stable, so equal hits keep registry order.
  hits.sort((a, b) => a.tier - b.tier || a.key - b.key || a.tieLength - b.tieLength);
  const seen = new Set<ToolId>();
  return hits.flatMap((hit) => {
    if (seen.has(hit.id)) return [];
    seen.add(hit.id);
    return [
      {
        id: hit.id,
        tool: hit.tool,
        ...(hit.matchedText !== undefined ? { matchedText: hit.matchedText } : {}),
      },
    ];
  });
}
