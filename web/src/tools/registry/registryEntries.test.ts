import { describe, expect, it } from 'vitest';

import { buildToolRegistry } from './buildToolRegistry';
import { toRegistry } from './registryEntries';
import { REGULAR_TOOL_IDS } from '../../services/toolRegistry/toolIds';

describe('the registry the application offers', () => {
  const registry = toRegistry(buildToolRegistry().allTools);

  it('holds every tool, with its texts looked up and its row joined', () => {
    expect(Object.keys(registry)).toHaveLength(58);
    expect(Object.keys(registry).slice(0, REGULAR_TOOL_IDS.length).sort()).toEqual(
      [...REGULAR_TOOL_IDS].sort(),
    );
    expect(registry.rotate).toMatchObject({
      name: 'Rotate',
      categoryId: expect.any(String),
      endpoints: ['rotate-pdf'],
      synonyms: ['turn', 'orientation', 'landscape', 'portrait'],
    });
    expect(registry.rotate?.component).not.toBeNull();
    expect(registry.devApi?.link).toBeTruthy();
    expect(registry.classify?.hiddenFromToolList).toBe(true);
  });
});
