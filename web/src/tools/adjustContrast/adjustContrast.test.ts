// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

import { pdfFile } from '../shared/formEntries';
import { applyColorTransform, poolSize, runPool, type ColorAdjustments } from './colorTransform';
import { defaultAdjustContrastParameters } from './operation';
import { adjustContrastProcessor } from './processor';

const neutral: ColorAdjustments = defaultAdjustContrastParameters;
const pixels = (...values: number[]) => new Uint8ClampedArray(values);

describe('colour transform', () => {
  it.each<[string, Partial<ColorAdjustments>, number[], number[]]>([
    [
      '100 % everywhere is the identity',
      {},
      [12, 200, 99, 7, 255, 0, 128, 255],
      [12, 200, 99, 7, 255, 0, 128, 255],
    ],
    [
      'brightness 0 is black, alpha kept',
      { brightness: 0 },
      [12, 200, 99, 7, 255, 255, 255, 128],
      [0, 0, 0, 7, 0, 0, 0, 128],
    ],
    ['saturation 0 is grey', { saturation: 0 }, [255, 0, 0, 255], [128, 128, 128, 255]],
    ['contrast 0 is mid grey', { contrast: 0 }, [10, 240, 60, 255], [128, 128, 128, 255]],
    ['red 0 takes out red only', { red: 0 }, [200, 100, 50, 255], [0, 100, 50, 255]],
    ['brightness 200 clamps at white', { brightness: 200 }, [200, 200, 200, 255], [255, 255, 255, 255]],
  ])('%s', (_name, change, input, expected) => {
    const data = pixels(...input);
    applyColorTransform(data, { ...neutral, ...change });
    expect([...data]).toEqual(expected);
  });
});

describe('adjusting several files', () => {
  it.each<[number | undefined, number, number]>([
    [undefined, 5, 2],
    [2, 5, 2],
    [4, 5, 3],
    [8, 5, 4],
    [16, 5, 4],
    [8, 1, 1],
  ])('%s cores and %d files: %d at a time', (cores, files, size) => {
    expect(poolSize(cores, files)).toBe(size);
  });

  afterEach(() => vi.unstubAllGlobals());

  it('on 4 cores runs at most 3 files at once and keeps the input order', async () => {
    vi.stubGlobal('navigator', { hardwareConcurrency: 4 });
    let inFlight = 0;
    let most = 0;
    const delays = [30, 5, 20, 1, 10];
    const inputs = delays.map((_, index) => ({ fileId: `id${index}`, file: pdfFile(`f${index}.pdf`) }));
    const result = await adjustContrastProcessor(neutral, inputs, async (file) => {
      inFlight += 1;
      most = Math.max(most, inFlight);
      await new Promise((resolve) => setTimeout(resolve, delays[Number(file.name[1])]));
      inFlight -= 1;
      return new File(['x'], file.name, { type: 'application/pdf' });
    });
    expect(most).toBe(3);
    expect(result.files.map((output) => [output.file.name, output.sourceFileId])).toEqual(
      inputs.map((input) => [input.file.name, input.fileId]),
    );
    expect(result.consumedAllInputs).toBe(false);
  });

  it('fails the whole run when one file fails, starting no further file', async () => {
    const started: number[] = [];
    await expect(
      runPool([0, 1, 2, 3, 4], 2, async (item) => {
        started.push(item);
        await Promise.resolve();
        if (item === 1) throw new Error('page 2: no canvas');
        return item;
      }),
    ).rejects.toThrow('page 2: no canvas');
    expect(started.length).toBeLessThan(5);
  });
});
