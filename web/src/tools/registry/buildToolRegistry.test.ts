import { describe, expect, it } from 'vitest';

import { availabilityRecord } from '../../services/toolRegistry/availability';
import { buildToolRegistry, shownTools } from './buildToolRegistry';
import { resolveToolAddress } from './toolAddresses';

describe('the registry value', () => {
  const registry = buildToolRegistry();

  it('splits the tools by group and lists regular, super, then link tools', () => {
    expect([registry.regularTools.length, registry.superTools.length, registry.linkTools.length]).toEqual([
      54, 3, 1,
    ]);
    expect(registry.allTools.slice(-4).map((tool) => tool.id)).toEqual([
      'multiTool',
      'read',
      'automate',
      'devApi',
    ]);
    expect(registry.getToolById('rotate')?.endpoints).toEqual(['rotate-pdf']);
    expect(registry.getToolById('')).toBeNull();
    expect(registry.getToolById('nothing')).toBeNull();
    expect(registry.getToolById('pdfTextEditor')?.supportsAutomate).toBe(false);
  });

  it('hides unavailable and unreachable tools only when asked, while their addresses still resolve', () => {
    const availability = availabilityRecord(registry.allTools, { 'rotate-pdf': { enabled: false } });
    const all = shownTools(registry, availability, false);
    const shown = shownTools(registry, availability, true).map((tool) => tool.id);
    expect(all).toHaveLength(58);
    expect(shown).not.toContain('rotate');
    expect(shown).not.toContain('classify'); // no panel
    expect(shown).toEqual(expect.arrayContaining(['read', 'multiTool', 'devApi', 'annotate']));
    const ids = registry.allTools.map((tool) => tool.id);
    expect(
      resolveToolAddress(
        '/rotate',
        '',
        (id) => ids.includes(id),
        (id) => registry.getToolById(id)?.workbench,
        ids,
      ).toolId,
    ).toBe('rotate');
  });
});
