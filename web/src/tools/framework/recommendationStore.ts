/**
 * The server's recommendations and usage records, shared by every panel for
 * the page's life: one switch, one cache, one refresh counter.
 */
import { isAxiosError } from '../../server/httpErrors';
import { useEffect, useState, useSyncExternalStore } from 'react';

import { apiClient } from '../../server/apiClient';
import {
  RECOMMENDATION_LIMIT,
  RECOMMENDATION_TTL_MS,
  RECOMMENDATIONS_PATH,
  RecommendationSwitch,
  type Recommendation,
} from './recommendations';
import { UsageChains, type UsageInput, type UsageRecord } from './usageChains';

const QUIET = { suppressErrorToast: true, skipAuthRedirect: true } as const;

let toggle = new RecommendationSwitch();
let refreshCount = 0;
const cache = new Map<string, { at: number; list: Promise<Recommendation[]> }>();
const listeners = new Set<() => void>();

function statusOf(error: unknown): number {
  return isAxiosError(error) ? (error.response?.status ?? 0) : 0;
}

function parse(data: unknown): Recommendation[] {
  const list = (data as { recommendations?: unknown } | null)?.recommendations;
  if (!Array.isArray(list)) return [];
  return list.filter(
    (item): item is Recommendation =>
      typeof item === 'object' &&
      item !== null &&
      typeof (item as Recommendation).toolKey === 'string' &&
      typeof (item as Recommendation).score === 'number',
  );
}

/** The recommendations for a tool; none when switched off or on failure (never retried). */
export function loadRecommendations(currentTool: string | null): Promise<Recommendation[]> {
  if (!toggle.isEnabled) return Promise.resolve([]);
  const key = `${currentTool ?? ''}#${refreshCount}`;
  const cached = cache.get(key);
  if (cached && Date.now() - cached.at < RECOMMENDATION_TTL_MS) return cached.list;
  const params: Record<string, string | number> = { limit: RECOMMENDATION_LIMIT };
  if (currentTool) params.currentTool = currentTool;
  const list = apiClient.get<unknown>(RECOMMENDATIONS_PATH, { ...QUIET, params }).then(
    (reply) => {
      toggle.record(reply.status);
      return parse(reply.data);
    },
    (error: unknown) => {
      toggle.record(statusOf(error));
      return [];
    },
  );
  cache.set(key, { at: Date.now(), list });
  return list;
}

/** Tells the server which tool ran on files made by which tools. */
export async function postUsage(record: UsageRecord): Promise<void> {
  if (!toggle.isEnabled) return;
  try {
    const reply = await apiClient.post(`${RECOMMENDATIONS_PATH}/usage`, record, QUIET);
    toggle.record(reply.status);
  } catch (error) {
    toggle.record(statusOf(error));
  }
  refreshCount += 1;
  listeners.forEach((listener) => listener());
}

const chains = new UsageChains();

/** After a successful run: remember which tools made the outputs, and tell the server. */
export function recordToolUsage(
  toolKey: string,
  inputs: readonly UsageInput[],
  outputIds: readonly string[],
): void {
  void postUsage(chains.record(toolKey, inputs, outputIds));
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The current tool's recommendations, fetched again after every recorded run. */
export function useRecommendations(currentTool: string | null): Recommendation[] {
  const refresh = useSyncExternalStore(subscribe, () => refreshCount);
  const [list, setList] = useState<Recommendation[]>([]);
  useEffect(() => {
    let current = true;
    void loadRecommendations(currentTool).then((loaded) => {
      if (current) setList(loaded);
    });
    return () => {
      current = false;
    };
  }, [currentTool, refresh]);
  return list;
}

export function resetRecommendationsForTests(): void {
  toggle = new RecommendationSwitch();
  refreshCount = 0;
  cache.clear();
}
