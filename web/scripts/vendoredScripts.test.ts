// @vitest-environment node
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { afterAll, describe, expect, it } from 'vitest';

import { pinnedFileProblems, readPin } from './vendoredScripts.mjs';

const folder = mkdtempSync(path.join(tmpdir(), 'vq-pin-'));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

// sha256 of "abc"
const ABC = 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad';

describe('pinned vendored files', () => {
  it.each([
    ['the pinned bytes', 'abc', []],
    ['changed bytes', 'abd', [/^a\.js: sha256 [0-9a-f]{64}, pinned ba78/]],
    ['a missing file', null, [/^a\.js: ENOENT/]],
  ])('reports %s', (_case, content, expected) => {
    const target = path.join(folder, 'a.js');
    rmSync(target, { force: true });
    if (content !== null) writeFileSync(target, content);
    const problems = pinnedFileProblems(folder, {
      package: 'x',
      licenses: [],
      files: { 'a.js': { sha256: ABC, served: true } },
    });
    expect(problems).toHaveLength(expected.length);
    expected.forEach((pattern, index) => expect(problems[index]).toMatch(pattern));
  });

  it('matches the scanner scripts in the repository', () => {
    const scanner = fileURLToPath(new URL('../../vendor/jscanify', import.meta.url));
    const pin = readPin(scanner);
    expect(pinnedFileProblems(scanner, pin)).toEqual([]);
    expect(Object.keys(pin.files).filter((name) => pin.files[name]!.served)).toEqual([
      'jscanify.js',
      'opencv.js',
    ]);
  });
});
