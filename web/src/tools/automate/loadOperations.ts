import { useEffect, useState } from 'react';

import type { AutomationRegistry, AutomationTool } from '../../automation/types';
import type { ToolRegistry, ToolRegistryEntry } from '../../services/toolRegistry/types';

/**
 * The registry with every tool's run loaded: a chain is planned, checked, exported
 * and run against the tools' own operations, which the start does not load.
 */
export async function withOperations(tools: ToolRegistry): Promise<AutomationRegistry> {
  const entries = Object.entries(tools).filter(
    (pair): pair is [string, ToolRegistryEntry] => pair[1] !== undefined,
  );
  const loaded = await Promise.all(
    entries.map(async ([id, entry]): Promise<[string, AutomationTool]> => {
      const operationConfig = entry.loadOperation ? await entry.loadOperation() : null;
      return [id, { ...entry, operationConfig }];
    }),
  );
  return Object.fromEntries(loaded);
}

/**
 * `withOperations` for a component: null until the operations first load. When
 * the registry changes (its texts, its availability) the last one stays until
 * the new one is ready, so the panel keeps its state.
 */
export function useWithOperations(tools: ToolRegistry): AutomationRegistry | null {
  const [loaded, setLoaded] = useState<AutomationRegistry | null>(null);
  useEffect(() => {
    let current = true;
    void withOperations(tools).then((registry) => {
      if (current) setLoaded(registry);
    });
    return () => {
      current = false;
    };
  }, [tools]);
  return loaded;
}
