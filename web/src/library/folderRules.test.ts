// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  assertServerFolderId,
  checkFolderMove,
  checkVirtualParent,
  defaultFolderColor,
  diskFolderId,
  FOLDER_COLORS,
  normalizeDirectoryPath,
} from './folderRules';
import { buildFolderTree, subtreeIds } from './folderTree';
import type { Folder } from './folderTypes';

function chain(length: number): Map<string, { id: string; parentFolderId: string | null }> {
  const byId = new Map<string, { id: string; parentFolderId: string | null }>();
  for (let index = 0; index < length; index += 1)
    byId.set(`f${index}`, { id: `f${index}`, parentFolderId: index === 0 ? null : `f${index - 1}` });
  return byId;
}

describe('folder ids', () => {
  it.each([
    ['3f2504e0-4f89-41d3-9a0c-0305e82c3301', true],
    ['3F2504E0-4F89-41D3-9A0C-0305E82C3301', true],
    ['not-a-uuid', false],
    ['3f2504e0-4f89-41d3-9a0c-0305e82c330', false],
    [42, false],
  ])('server folder id %s valid: %s', (value, valid) => {
    if (valid) expect(assertServerFolderId(value)).toBe(value);
    else expect(() => assertServerFolderId(value)).toThrow(`Invalid FolderId: ${String(value)}`);
  });

  it.each([
    ['/home/ann/Docs', 'disk:L2hvbWUvYW5uL0RvY3M'],
    ['C:/Bücher', 'disk:QzovQsO8Y2hlcg'],
    ['/a?>', 'disk:L2E_Pg'],
  ])('a disk subfolder %s is named by its UTF-8 path in URL-safe Base64', (path, id) => {
    expect(diskFolderId(path)).toBe(id);
  });

  it('default colours come from the name hash and stay within the palette', () => {
    expect(defaultFolderColor('')).toBe(FOLDER_COLORS[0]);
    // "a" hashes to 97, 97 mod 8 = 1.
    expect(defaultFolderColor('a')).toBe(FOLDER_COLORS[1]);
    // Long names overflow 32 bits; the absolute value still picks a colour.
    expect(FOLDER_COLORS).toContain(defaultFolderColor('x'.repeat(500)));
    expect(defaultFolderColor('Invoices')).toBe(defaultFolderColor('Invoices'));
  });
});

describe('mounted directory paths', () => {
  it.each([
    ['/home/Ann//Docs/', '/home/Ann/Docs'],
    ['/', '/'],
    ['C:\\Users\\Ann\\', 'c:/users/ann'],
    ['C:\\', 'c:/'],
    ['\\\\Server\\Share\\Dir', '//server/share/dir'],
    ['//Server//Share/', '//server/share'],
  ])('%s normalises to %s', (input, expected) => {
    expect(normalizeDirectoryPath(input)).toBe(expected);
  });
});

describe('browser folder parents', () => {
  it('allows a parent chain of 63 and refuses one of 64', () => {
    expect(() => checkVirtualParent('f62', chain(63))).not.toThrow();
    expect(() => checkVirtualParent('f63', chain(64))).toThrow('Folder depth limit reached (max 64)');
  });

  it('refuses unknown parents and loops', () => {
    expect(() => checkVirtualParent('nope', chain(2))).toThrow('No virtual folder: nope');
    const loop = new Map([
      ['a', { id: 'a', parentFolderId: 'b' }],
      ['b', { id: 'b', parentFolderId: 'a' }],
    ]);
    expect(() => checkVirtualParent('a', loop)).toThrow('Virtual folder hierarchy contains a cycle');
  });

  it('refuses moving a folder into itself or below itself', () => {
    const byId = chain(3);
    expect(() => checkFolderMove('f1', 'f1', byId)).toThrow('Cannot move a folder into itself');
    expect(() => checkFolderMove('f0', 'f2', byId)).toThrow('Cannot move a folder into its own subtree');
    expect(() => checkFolderMove('f2', null, byId)).not.toThrow();
  });
});

describe('folder tree', () => {
  const folder = (id: string, name: string, parentFolderId: string | null = null): Folder => ({
    id,
    name,
    parentFolderId,
    createdAt: 0,
    updatedAt: 0,
  });

  it('sorts children by name ignoring case and accents, and orphans sit at the top', () => {
    const tree = buildFolderTree([
      folder('1', 'zeta'),
      folder('2', 'Émile'),
      folder('3', 'alpha'),
      folder('4', 'child', '3'),
      folder('5', 'lost', 'gone'),
    ]);
    expect(tree.map((node) => node.folder.name)).toEqual(['alpha', 'Émile', 'lost', 'zeta']);
    expect(tree[0]!.children.map((node) => node.folder.id)).toEqual(['4']);
  });

  it('stops the tree at 50 levels and subtree walks at their limit', () => {
    const deep = [...chain(60).values()].map((entry) => folder(entry.id, entry.id, entry.parentFolderId));
    let depth = 0;
    for (let nodes = buildFolderTree(deep); nodes.length > 0; nodes = nodes[0]!.children) depth += 1;
    expect(depth).toBe(50);
    expect(subtreeIds('f0', deep)).toHaveLength(60);
    expect(subtreeIds('f0', deep, 10)).toHaveLength(10);
  });
});
