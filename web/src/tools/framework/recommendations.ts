/**
 * Suggested next tools: the server's recommendations for the current tool, then
 * a fixed list; and the rule that switches the feature off on a server that
 * does not offer it.
 */

export const FIXED_SUGGESTIONS: readonly string[] = ['compress', 'convert', 'sanitize', 'split', 'ocr'];
export const MAX_SUGGESTIONS = 4;
export const RECOMMENDATIONS_PATH = '/api/v1/proprietary/ui-data/tool-recommendations';
export const RECOMMENDATION_LIMIT = 12;
export const RECOMMENDATION_TTL_MS = 120_000;
const NOT_FOUND_LIMIT = 3;

export interface Recommendation {
  toolKey: string;
  score: number;
}

function fixedRank(toolKey: string): number {
  const index = FIXED_SUGGESTIONS.indexOf(toolKey);
  return index === -1 ? FIXED_SUGGESTIONS.length : index;
}

/** By score (high first), then by place in the fixed list (listed first), then by key. */
export function orderRecommendations(recommendations: readonly Recommendation[]): Recommendation[] {
  return [...recommendations].sort(
    (a, b) =>
      b.score - a.score ||
      fixedRank(a.toolKey) - fixedRank(b.toolKey) ||
      (a.toolKey < b.toolKey ? -1 : a.toolKey > b.toolKey ? 1 : 0),
  );
}

export interface SuggestionCandidate {
  exists: boolean;
  /** Has a panel or a link, or is read or multiTool. */
  reachable: boolean;
  available: boolean;
}

/** Up to four tools to offer after a run. */
export function suggestedTools(
  currentTool: string | null,
  recommendations: readonly Recommendation[],
  describe: (toolId: string) => SuggestionCandidate,
): string[] {
  const chosen: string[] = [];
  const candidates = [
    ...orderRecommendations(recommendations).map((entry) => entry.toolKey),
    ...FIXED_SUGGESTIONS,
  ];
  for (const toolId of candidates) {
    if (chosen.length === MAX_SUGGESTIONS) break;
    if (toolId === currentTool || chosen.includes(toolId)) continue;
    const candidate = describe(toolId);
    if (candidate.exists && candidate.reachable && candidate.available) chosen.push(toolId);
  }
  return chosen;
}

/**
 * The switch-off rule, fed with the status of every recommendation and usage
 * request (0 for no reply): 501 switches off for the page's life; 404 at once
 * before any success, else after three in a row; anything else resets the count.
 */
export class RecommendationSwitch {
  private enabled = true;
  private succeededOnce = false;
  private notFoundInARow = 0;

  get isEnabled(): boolean {
    return this.enabled;
  }

  record(status: number): void {
    if (status >= 200 && status < 300) {
      this.succeededOnce = true;
      this.notFoundInARow = 0;
    } else if (status === 501) {
      this.enabled = false;
    } else if (status === 404) {
      this.notFoundInARow += 1;
      if (!this.succeededOnce || this.notFoundInARow >= NOT_FOUND_LIMIT) this.enabled = false;
    } else {
      this.notFoundInARow = 0;
    }
  }
}
