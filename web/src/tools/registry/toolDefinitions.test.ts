import { describe, expect, it } from 'vitest';

import { toolSynonyms } from '../framework/toolDefinition';
import { TOOL_CATALOG } from './toolCatalog';
import { TOOL_DEFINITIONS } from './toolDefinitions';

describe('tool definitions', () => {
  it('have one module per catalogue row, in registry order', () => {
    expect(TOOL_DEFINITIONS.map((tool) => tool.id)).toEqual(TOOL_CATALOG.map((tool) => tool.id));
  });

  it('give no panel to the tools that only switch the workbench, link away or classify', () => {
    const withoutPanel = TOOL_DEFINITIONS.filter((tool) => tool.component === null).map((tool) => tool.id);
    expect(withoutPanel).toEqual(expect.arrayContaining(['multiTool', 'read', 'devApi', 'classify']));
    expect(withoutPanel).not.toContain('rotate');
  });

  it('give every tool a name, a description and search words', () => {
    for (const tool of TOOL_DEFINITIONS) {
      expect(tool.name(), tool.id).not.toBe('');
      expect(tool.description(), tool.id).toMatch(/\.$/);
      expect(toolSynonyms(tool).length, tool.id).toBeGreaterThan(0);
    }
    expect(TOOL_DEFINITIONS.find((tool) => tool.id === 'overlayPdfs')?.name()).toBe('Overlay PDFs');
  });

  it('drops empty search words and survives a failing lookup', () => {
    expect(toolSynonyms({ id: 'x', tags: () => ' a, ,b ,' })).toEqual(['a', 'b']);
    expect(
      toolSynonyms({
        id: 'x',
        tags: () => {
          throw new Error('no i18n');
        },
      }),
    ).toEqual([]);
  });
});
