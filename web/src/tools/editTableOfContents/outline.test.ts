// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { editTableOfContentsOperationConfig } from './operation';
import {
  addChild,
  addSibling,
  entriesOf,
  newBookmark,
  nodesFromEntries,
  outlineJson,
  parseOutlineJson,
  removeNode,
  updateNode,
} from './outline';

const serverReply = [
  {
    title: '<img src=x onerror=alert(1)>',
    pageNumber: 'two',
    children: [{ title: 'Child', pageNumber: 3, children: [] }],
  },
  { pageNumber: -4 },
];

describe('bookmark outline', () => {
  it('reads a reply leniently: bad pages become 1, a missing title empty, ids fresh', () => {
    const nodes = nodesFromEntries(serverReply);
    expect(entriesOf(nodes)).toEqual([
      {
        title: '<img src=x onerror=alert(1)>',
        pageNumber: 1,
        children: [{ title: 'Child', pageNumber: 3, children: [] }],
      },
      { title: '', pageNumber: 1, children: [] },
    ]);
    expect(new Set([nodes[0]!.id, nodes[0]!.children[0]!.id, nodes[1]!.id]).size).toBe(3);
    expect(nodes.every((node) => node.expanded)).toBe(true);
  });

  it('round-trips through the exported JSON', () => {
    const nodes = nodesFromEntries([
      { title: 'A', pageNumber: 2, children: [{ title: 'B', pageNumber: 5, children: [] }] },
    ]);
    const text = outlineJson(nodes);
    expect(text).toContain('\n  {\n    "title": "A"');
    expect(entriesOf(parseOutlineJson(text)!)).toEqual(entriesOf(nodes));
  });

  it.each<[string, string]>([
    ['not JSON', '{oops'],
    ['an object instead of a list', '{"title":"A"}'],
    ['a list of numbers', '[1,2]'],
    ['a title that is not text', '[{"title":5}]'],
    ['children that are not a list', '[{"title":"A","children":"x"}]'],
  ])('refuses %s', (_, text) => {
    expect(parseOutlineJson(text)).toBeNull();
  });

  it('edits: child appended and expanded, sibling right after, removal with children, pages at least 1', () => {
    const a = { ...newBookmark('A'), expanded: false };
    const b = newBookmark('B');
    let nodes = [a, b];
    nodes = addChild(nodes, a.id, newBookmark('A.1'));
    nodes = addSibling(nodes, a.id, newBookmark('A2'));
    nodes = updateNode(nodes, b.id, { pageNumber: 0, title: 'B!' });
    expect(nodes.map((node) => node.title)).toEqual(['A', 'A2', 'B!']);
    expect(nodes[0]!.expanded).toBe(true);
    expect(nodes[0]!.children.map((node) => node.title)).toEqual(['A.1']);
    expect(nodes[2]!.pageNumber).toBe(1);
    expect(removeNode(nodes, a.id).map((node) => node.title)).toEqual(['A2', 'B!']);
  });

  it('sends the outline in its exchange form with the replace switch', () => {
    const nodes = nodesFromEntries([{ title: 'A', pageNumber: 2, children: [] }]);
    const form = editTableOfContentsOperationConfig.buildFormData(
      { replaceExisting: false, bookmarks: nodes },
      new File(['%PDF'], 'a.pdf'),
    );
    expect(form.get('replaceExisting')).toBe('false');
    expect(JSON.parse(form.get('bookmarkData') as string)).toEqual([
      { title: 'A', pageNumber: 2, children: [] },
    ]);
  });
});
