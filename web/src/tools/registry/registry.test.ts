// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { createToolRegistryFixture } from '../../testing/toolRegistryFixture';
import { buildToolRegistryValue } from './buildToolRegistryValue';
import { toolPath } from '../../services/toolRegistry/toolPaths';
import type { EndpointAvailabilityMap } from '../../services/toolRegistry/types';

const registry = createToolRegistryFixture();
const build = (
  map: EndpointAvailabilityMap | null,
  hideUnavailableTools = false,
  availabilityLoading = false,
) =>
  buildToolRegistryValue({ registry, endpointAvailability: map, availabilityLoading, hideUnavailableTools });

describe('tool addresses', () => {
  it.each([
    ['addPassword', '/add-password'],
    ['unlockPDFForms', '/unlock-p-d-f-forms'],
    ['compress', '/compress'],
  ] as const)('%s lives at %s', (id, path) => expect(toolPath(id)).toBe(path));

  it.each([
    ['/compress-pdf', '', 'compress', 'fileEditor'],
    ['/compress', '', 'compress', 'fileEditor'],
    ['/multi-tool', '', 'multiTool', 'pageEditor'],
    ['/', '?tool=merge&x=1', 'merge', 'fileEditor'],
    ['/split-pdfs/', '', 'split', 'fileEditor'],
    // An alias of a tool this registry does not hold, and an unknown query.
    ['/rotate', '', null, 'viewer'],
    ['/', '?tool=toString', null, 'viewer'],
    ['/settings', '', null, 'viewer'],
  ])('%s%s resolves to %s on %s', (pathname, search, toolId, workbench) => {
    expect(build({}).resolveToolLocation({ pathname, search })).toEqual({ toolId, workbench });
  });
});

describe('availability', () => {
  it('keeps a tool available while any of its keys is on, and names the strongest reason', () => {
    const partly = build({ 'split-pages': { enabled: false } });
    expect(partly.toolAvailability.split).toEqual({ available: true });
    const all = build({
      'split-pages': { enabled: false, reason: 'CONFIG' },
      'split-pdf-by-sections': { enabled: false, reason: 'DEPENDENCY' },
      'compress-pdf': { enabled: false },
    });
    expect(all.toolAvailability.split).toEqual({ available: false, reason: 'missingDependency' });
    expect(all.toolAvailability.compress).toEqual({ available: false, reason: 'disabledByAdmin' });
    expect(all.getUnavailableInfo('compress')?.text).toBe('Disabled by server administrator:');
  });

  it('without an installed server marks every server tool unavailable, and hides it when asked', () => {
    for (const hide of [false, true]) {
      const value = buildToolRegistryValue({
        registry,
        endpointAvailability: null,
        availabilityLoading: true,
        hideUnavailableTools: hide,
        serverNotInstalled: true,
      });
      expect(value.getUnavailableInfo('compress')).toEqual({
        status: 'serverNotInstalled',
        text: 'Needs the PDF processing server, which is not installed:',
      });
      expect(value.isToolAvailable('sign')).toBe(true);
      expect(value.getUnavailableInfo('multiTool')).toBeNull();
      expect('compress' in value.toolRegistry).toBe(!hide);
      expect('sign' in value.toolRegistry).toBe(true);
    }
  });

  it('counts everything available while the map loads', () => {
    const loading = build({ 'compress-pdf': { enabled: false } }, false, true);
    expect(loading.toolAvailability).toEqual({});
    expect(loading.isToolAvailable('compress')).toBe(true);
  });

  it('hides unavailable and surface-less tools when asked, while their addresses still resolve', () => {
    const value = build({ 'compress-pdf': { enabled: false } }, true);
    expect(Object.keys(value.toolRegistry)).not.toContain('compress');
    expect(Object.keys(value.toolRegistry)).not.toContain('classify');
    expect(value.resolveToolLocation({ pathname: '/compress', search: '' }).toolId).toBe('compress');
    expect(value.getSelectedTool('compress')).toBeNull();
    expect(value.getToolById('compress')?.name).toBe('Compress');
  });

  it('orders every tool regular, super, link', () => {
    const ids = Object.keys(build({}).allTools);
    expect(ids.slice(-4)).toEqual(['multiTool', 'read', 'automate', 'devApi']);
    expect(build({}).getToolById('')).toBeNull();
  });

  it('gives an unknown picker group its own name and a fixed colour', () => {
    expect(build({}).getSubcategory('mystery')).toEqual({
      id: 'mystery',
      title: 'mystery',
      color: '#7882FF',
      icon: 'wrench',
    });
  });
});
