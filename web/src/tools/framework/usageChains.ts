/**
 * Which tools produced each file, so the server can learn what people do next.
 * Lives as long as the page.
 */

const CHAIN_LIMIT = 10;
const FILE_LIMIT = 500;

export interface UsageInput {
  fileId: string;
  /** The tool identifiers of the file's history, oldest first. */
  toolHistory: readonly string[];
}

export interface UsageRecord {
  toolKey: string;
  priorChains: string[][];
}

const lastTen = (chain: readonly string[]) => chain.slice(-CHAIN_LIMIT);

export class UsageChains {
  // Insertion order doubles as age: the oldest entry is dropped first.
  private readonly chains = new Map<string, string[]>();

  chainOf(fileId: string): string[] | undefined {
    return this.chains.get(fileId);
  }

  /** Records a successful run and answers the report to post. */
  record(toolKey: string, inputs: readonly UsageInput[], outputIds: readonly string[]): UsageRecord {
    const seen = new Set<string>();
    const priorChains: string[][] = [];
    for (const input of inputs) {
      const chain = lastTen(this.chains.get(input.fileId) ?? input.toolHistory);
      const key = chain.join('>');
      if (seen.has(key)) continue;
      seen.add(key);
      priorChains.push(chain);
    }
    const longest = priorChains.reduce<string[] | null>((best, chain) => {
      if (best === null || chain.length > best.length) return chain;
      if (chain.length === best.length && chain.join('>') < best.join('>')) return chain;
      return best;
    }, null);
    const outputChain = lastTen([...(longest ?? []), toolKey]);
    for (const input of inputs) this.chains.delete(input.fileId);
    for (const outputId of outputIds) {
      this.chains.delete(outputId);
      this.chains.set(outputId, outputChain);
    }
    while (this.chains.size > FILE_LIMIT) {
      const oldest = this.chains.keys().next().value;
      if (oldest === undefined) break;
      this.chains.delete(oldest);
    }
    return { toolKey, priorChains };
  }
}
