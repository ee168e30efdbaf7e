// The picker benchmark's switches (bench/picker_search.mjs): the build's own registry,
// a search answered from results worked out earlier, and a picker mounted on demand
// with name fitting on or off.
import { useEffect, useState } from 'react';
import { flushSync } from 'react-dom';

import { runSuperSearch, type SuperSearchGroup } from '../../search/superSearch';
import { buildToolRegistry } from '../../tools/registry/buildToolRegistry';
import type { ToolRegistry } from '../../services/toolRegistry/types';
import { ToolPicker } from '../ToolPicker';

export function builtRegistry(): ToolRegistry {
  return buildToolRegistry();
}

const answers = new WeakMap<object, Map<string, SuperSearchGroup[]>>();

/** The real search the first time a query comes with these files, a lookup after. */
export const precomputedSearch: typeof runSuperSearch = (query, sources) => {
  let byQuery = answers.get(sources.files);
  if (!byQuery) answers.set(sources.files, (byQuery = new Map()));
  let groups = byQuery.get(query);
  if (!groups) byQuery.set(query, (groups = runSuperSearch(query, sources)));
  return groups;
};

/** Resolves after the frame that shows the current document has been painted. */
function afterPaint(): Promise<number> {
  return new Promise((resolve) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve(performance.now());
      channel.port2.postMessage(null);
    }),
  );
}

declare global {
  interface Window {
    vqPickerBench?: {
      /** Milliseconds from mounting a fresh picker to its first painted frame. */
      mountPicker: (fitNames: boolean) => Promise<number>;
      unmountPicker: () => Promise<void>;
    };
  }
}

/** A panel-wide slot the benchmark mounts pickers into, one at a time. */
export function BenchPickerSlot() {
  const [shown, setShown] = useState<{ fitNames: boolean; round: number } | null>(null);
  useEffect(() => {
    let round = 0;
    window.vqPickerBench = {
      mountPicker: async (fitNames) => {
        round += 1;
        const start = performance.now();
        flushSync(() => setShown({ fitNames, round }));
        return (await afterPaint()) - start;
      },
      unmountPicker: async () => {
        flushSync(() => setShown(null));
        await afterPaint();
      },
    };
    return () => {
      delete window.vqPickerBench;
    };
  }, []);
  return shown ? (
    <div className="vq-picker-panel">
      <ToolPicker key={shown.round} fitNames={shown.fitNames} />
    </div>
  ) : null;
}
