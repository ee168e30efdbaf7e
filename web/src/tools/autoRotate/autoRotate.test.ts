// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { apiClient } from '../../server/apiClient';
import { readBlobText } from '../../lib/readBlob';
import { formEntries, pdfFile } from '../shared/formEntries';
import {
  autoRotateProcessor,
  defaultAutoRotateParameters,
  readThreshold,
  validateAutoRotateParameters,
} from './operation';
import { autoRotatedName, quarterTurnsOf, rotationsToApply, type AutoRotateReport } from './report';

vi.mock('../../server/apiClient', () => ({ apiClient: { post: vi.fn() } }));
const post = vi.mocked(apiClient.post);

const page = (pageNumber: number, apply: boolean, correction: number, currentRotation = 0) => ({
  pageNumber,
  apply,
  correction,
  currentRotation,
  method: 'text',
  confidence: 80,
});

describe('auto rotate report', () => {
  it('turns only applied, non-zero corrections, to an absolute rotation within 0..359', () => {
    const report: AutoRotateReport = {
      totalPages: 4,
      pagesToRotate: 2,
      pages: [
        page(1, true, 90),
        page(2, false, 180),
        page(3, true, 0),
        page(4, true, -90, 0),
        page(5, true, 270, 180),
      ],
    };
    expect(rotationsToApply(report)).toEqual([
      { pageIndex: 0, rotation: 90 },
      { pageIndex: 3, rotation: 270 },
      { pageIndex: 4, rotation: 90 },
    ]);
  });

  it.each<[number, number]>([
    [0, 0],
    [90, 1],
    [180, 2],
    [270, 3],
    [45, 0],
  ])('%d° is %d quarter turns', (rotation, turns) => {
    expect(quarterTurnsOf(rotation)).toBe(turns);
  });

  it.each<[string, string]>([
    ['scan.pdf', 'scan_auto_rotated.pdf'],
    ['SCAN.PDF', 'SCAN_auto_rotated.pdf'],
    ['notes', 'notes_auto_rotated.pdf'],
  ])('"%s" becomes "%s"', (name, output) => {
    expect(autoRotatedName(name)).toBe(output);
  });

  it('reads the threshold and checks it', () => {
    expect(readThreshold('x')).toBe(14);
    expect(validateAutoRotateParameters({ ...defaultAutoRotateParameters, confidenceThreshold: -1 })).toBe(
      false,
    );
    expect(validateAutoRotateParameters({ ...defaultAutoRotateParameters, confidenceThreshold: 0 })).toBe(
      true,
    );
  });
});

describe('auto rotate run', () => {
  beforeEach(() => post.mockReset());

  it('posts a dry run and hands back an unchanged input as a fresh copy of itself', async () => {
    const report: AutoRotateReport = { totalPages: 1, pagesToRotate: 0, pages: [page(1, false, 0)] };
    post.mockResolvedValue({ data: new Blob([JSON.stringify(report)], { type: 'application/json' }) });
    const onReport = vi.fn();
    const file = pdfFile('scan.pdf');
    const result = await autoRotateProcessor(defaultAutoRotateParameters, [{ fileId: 'f1', file }], onReport);

    const [path, form] = post.mock.calls[0]!;
    expect(path).toBe('/api/v1/misc/auto-rotate-pdf');
    expect(formEntries(form as FormData)).toEqual([
      ['fileInput', 'file:scan.pdf'],
      ['detectionMode', 'auto'],
      ['confidenceThreshold', '14'],
      ['inferUndetected', 'true'],
      ['dryRun', 'true'],
    ]);
    expect(result.consumedAllInputs).toBe(true);
    expect(result.files).toHaveLength(1);
    expect(result.files[0]!.file).not.toBe(file);
    expect([result.files[0]!.file.name, result.files[0]!.sourceFileId]).toEqual(['scan.pdf', 'f1']);
    expect(await readBlobText(result.files[0]!.file)).toBe(await readBlobText(file));
    expect(onReport).toHaveBeenCalledWith([{ fileName: 'scan.pdf', report }]);
  });
});
