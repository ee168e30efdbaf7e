import { renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import type { ToolRegistry, ToolRegistryEntry } from '../../services/toolRegistry/types';
import { useWithOperations } from './loadOperations';

const tool = (operationType: string): ToolRegistryEntry => ({
  icon: null,
  name: operationType,
  description: '',
  component: null,
  categoryId: 'standardTools',
  subcategoryId: 'general',
  endpoints: [],
  automationSettings: null,
  synonyms: [],
  loadOperation: () => Promise.resolve({ operationType }),
});

describe('the operations automate plans with', () => {
  it('load on use, and a changed registry keeps the last ones until its own have loaded', async () => {
    const first: ToolRegistry = { rotate: tool('rotate') };
    const { result, rerender } = renderHook(({ tools }) => useWithOperations(tools), {
      initialProps: { tools: first },
    });
    expect(result.current).toBeNull();
    await waitFor(() => expect(result.current?.rotate?.operationConfig).toEqual({ operationType: 'rotate' }));

    rerender({ tools: { rotate: tool('rotate again') } });
    // The panel under it keeps its state: the registry never goes back to nothing.
    expect(result.current?.rotate?.operationConfig).toEqual({ operationType: 'rotate' });
    await waitFor(() =>
      expect(result.current?.rotate?.operationConfig).toEqual({ operationType: 'rotate again' }),
    );
  });
});
