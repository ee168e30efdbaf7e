// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { toolSynonyms } from '../framework/defineTool';
import { isToolId } from '../../services/toolRegistry/toolIds';
import { TOOL_RECORDS } from './toolRecords';

describe('tool records', () => {
  it('name every tool once, and every alias leads to one tool', () => {
    const ids = TOOL_RECORDS.map((tool) => tool.id);
    expect(new Set(ids).size).toBe(58);
    expect(ids.every(isToolId)).toBe(true);
    const aliases = TOOL_RECORDS.flatMap((tool) => tool.aliases ?? []);
    expect(new Set(aliases).size).toBe(aliases.length);
    for (const alias of aliases) expect(alias).toMatch(/^\/[a-z0-9-]+$/);
  });

  it('give no panel to the tools that only switch the workbench, link away or classify', () => {
    const withoutPanel = TOOL_RECORDS.filter((tool) => tool.component === null).map((tool) => tool.id);
    expect(withoutPanel).toEqual(expect.arrayContaining(['multiTool', 'read', 'devApi', 'classify']));
    expect(withoutPanel).not.toContain('rotate');
  });

  it('give every tool a name, a description and search words', () => {
    for (const tool of TOOL_RECORDS) {
      expect(tool.name(), tool.id).not.toBe('');
      expect(tool.description(), tool.id).toMatch(/\.$/);
      expect(toolSynonyms(tool).length, tool.id).toBeGreaterThan(0);
    }
    expect(TOOL_RECORDS.find((tool) => tool.id === 'overlayPdfs')?.name()).toBe('Overlay PDFs');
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
