// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { automaticWorkbench, type FileCountChange } from './automaticWorkbench';

const change = (
  previousCount: number,
  count: number,
  extra: Partial<FileCountChange> = {},
): FileCountChange => ({
  previousCount,
  count,
  workbench: 'viewer',
  selectedTool: null,
  isRestoring: false,
  ...extra,
});

describe('automatic workbench when files arrive', () => {
  it.each([
    ['0 → 1 opens the viewer on it', change(0, 1), { workbench: 'viewer', activeFileIndex: 0 }],
    ['0 → 3 opens the file editor', change(0, 3), { workbench: 'fileEditor' }],
    [
      '0 → 3 from the file editor too',
      change(0, 3, { workbench: 'fileEditor' }),
      { workbench: 'fileEditor' },
    ],
    ['2 → 3 in the viewer shows the last file', change(2, 3), { workbench: 'viewer', activeFileIndex: 2 }],
    ['2 → 3 in the file editor stays', change(2, 3, { workbench: 'fileEditor' }), null],
    ['nothing while restoring', change(0, 3, { isRestoring: true }), null],
    ['nothing under the text editor', change(0, 1, { selectedTool: 'pdfTextEditor' }), null],
    ['nothing under the multi-tool', change(0, 3, { selectedTool: 'multiTool' }), null],
    ['nothing in the file library', change(0, 1, { workbench: 'myFiles' }), null],
    ['nothing in the signing view', change(0, 1, { workbench: 'signing' }), null],
    ['nothing when files leave', change(3, 2), null],
  ] as const)('%s', (_name, input, expected) => {
    expect(automaticWorkbench(input)).toEqual(expected);
  });
});
