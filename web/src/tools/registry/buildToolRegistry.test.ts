// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { REGULAR_TOOL_IDS } from '../../services/toolRegistry/toolIds';
import type { EndpointAvailabilityMap } from '../../services/toolRegistry/types';
import { buildToolRegistry } from './buildToolRegistry';
import { buildToolRegistryValue } from './buildToolRegistryValue';
import { TOOL_RECORDS } from './toolRecords';

const value = (map: EndpointAvailabilityMap, hideUnavailableTools: boolean) =>
  buildToolRegistryValue({
    registry: buildToolRegistry(),
    endpointAvailability: map,
    availabilityLoading: false,
    hideUnavailableTools,
  });

describe('the registry the application offers', () => {
  it('holds every tool, with its texts looked up and its record joined', () => {
    const registry = buildToolRegistry();
    expect(Object.keys(registry)).toHaveLength(58);
    expect(registry.rotate).toMatchObject({
      name: 'Rotate',
      categoryId: expect.any(String),
      endpoints: ['rotate-pdf'],
      synonyms: ['turn', 'orientation', 'landscape', 'portrait'],
      aliases: ['/rotate', '/rotate-pdf'],
    });
    expect(registry.rotate?.component).not.toBeNull();
    expect(registry.rotate?.loadOperation).toBeTypeOf('function');
    expect(registry.devApi?.link).toBeTruthy();
    expect(registry.classify?.hiddenFromToolList).toBe(true);
  });

  it('looks a tool’s texts up when they are first read, once, and keeps a text written over them', () => {
    const lookUps = {
      name: vi.fn(() => 'Turn'),
      description: vi.fn(() => 'Turns pages'),
      tags: vi.fn(() => 'spin, , flip'),
      unavailableMessage: vi.fn(() => 'Not here'),
    };
    const record = TOOL_RECORDS.find((candidate) => candidate.id === 'rotate')!;
    const entry = buildToolRegistry([{ ...record, ...lookUps }]).rotate!;
    Object.values(lookUps).forEach((lookUp) => expect(lookUp).not.toHaveBeenCalled());
    expect(entry).toMatchObject({
      name: 'Turn',
      description: 'Turns pages',
      synonyms: ['spin', 'flip'],
      unavailableMessage: 'Not here',
    });
    expect({ ...entry }.name).toBe('Turn');
    Object.values(lookUps).forEach((lookUp) => expect(lookUp).toHaveBeenCalledTimes(1));
    entry.name = 'Rotate';
    expect(entry.name).toBe('Rotate');
    expect(lookUps.name).toHaveBeenCalledTimes(1);
  });

  it('loads a tool’s run on use, and the run is the tool’s own', async () => {
    const operation = await buildToolRegistry().rotate?.loadOperation?.();
    expect(operation).toMatchObject({ operationType: 'rotate', toolType: 'singleFile' });
    expect(buildToolRegistry().read?.loadOperation).toBeUndefined();
  });

  it('splits the tools by group and lists regular, super, then link tools', () => {
    const registry = value({}, false);
    const ids = Object.keys(registry.allTools);
    expect(
      [registry.regularTools, registry.superTools, registry.linkTools].map(
        (group) => Object.keys(group).length,
      ),
    ).toEqual([54, 3, 1]);
    expect(ids.slice(0, REGULAR_TOOL_IDS.length).sort()).toEqual([...REGULAR_TOOL_IDS].sort());
    expect(ids.slice(-4)).toEqual(['multiTool', 'read', 'automate', 'devApi']);
    expect(registry.getToolById('rotate')?.endpoints).toEqual(['rotate-pdf']);
    expect(registry.getToolById('')).toBeNull();
    expect(registry.getToolById('nothing')).toBeNull();
    expect(registry.getToolById('pdfTextEditor')?.supportsAutomate).toBe(false);
  });

  it('hides unavailable and unreachable tools only when asked, while their addresses still resolve', () => {
    const map = { 'rotate-pdf': { enabled: false } };
    expect(Object.keys(value(map, false).toolRegistry)).toHaveLength(58);
    const hiding = value(map, true);
    const shown = Object.keys(hiding.toolRegistry);
    expect(shown).not.toContain('rotate');
    expect(shown).not.toContain('classify'); // no panel
    expect(shown).toEqual(expect.arrayContaining(['read', 'multiTool', 'devApi', 'annotate']));
    expect(hiding.resolveToolLocation({ pathname: '/rotate', search: '' }).toolId).toBe('rotate');
    expect(hiding.resolveToolLocation({ pathname: '/rotate-pdf', search: '' }).toolId).toBe('rotate');
  });
});
