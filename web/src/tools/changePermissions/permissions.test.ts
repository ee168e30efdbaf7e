// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { flagsFromPermissionWord, PERMISSION_FLAGS, type PermissionFlag } from './permissions';

const prevented = (word: number) =>
  PERMISSION_FLAGS.filter((flag: PermissionFlag) => flagsFromPermissionWord(word)[flag]);

describe('permission word to restrictions', () => {
  it.each<[string, number, PermissionFlag[]]>([
    ['every bit set: nothing prevented', -4, []],
    ['no bit set: everything prevented', 0, [...PERMISSION_FLAGS]],
    [
      'print (4) and copy (16) allowed only',
      4 | 16,
      [
        'preventAssembly',
        'preventExtractForAccessibility',
        'preventFillInForm',
        'preventModify',
        'preventModifyAnnotations',
        'preventPrintingFaithful',
      ],
    ],
    ['all but high-quality print (2048)', -4 & ~2048, ['preventPrintingFaithful']],
    ['all but assembly (1024) and forms (256)', -4 & ~1024 & ~256, ['preventAssembly', 'preventFillInForm']],
    // Words come signed from the engine: -1028 clears bits 1, 2 and 1024 only.
    ['the signed word -1028', -1028, ['preventAssembly']],
  ])('%s', (_, word, expected) => {
    expect([...prevented(word)].sort()).toEqual([...expected].sort());
  });
});
