// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { phoneImageOptions, receivedFile } from './phoneReceiver';

const photo = new File([new Uint8Array([1, 2, 3])], 'scan-1-0.jpg', { type: 'image/jpeg' });
const pdf = new File([new Uint8Array([4])], 'scan-1-0.pdf', { type: 'application/pdf' });

describe('files received from the phone', () => {
  it.each([
    ['defaults: A4, fitted, full size', {}, { format: 'A4', stretch: false, resolution: 'full' }],
    [
      'the server settings',
      {
        mobileScannerPageFormat: 'keep',
        mobileScannerStretchToFit: true,
        mobileScannerImageResolution: 'reduced',
      },
      { format: 'keep', stretch: true, resolution: 'reduced' },
    ],
    ['conversion switched off', { mobileScannerConvertToPdf: false }, null],
  ] as const)('options: %s', (_name, config, expected) => {
    expect(phoneImageOptions(config)).toEqual(expected);
  });

  it('converts pictures only, and keeps a picture that cannot be converted', async () => {
    const convert = vi.fn(async () => pdf);
    const options = phoneImageOptions({})!;
    expect(await receivedFile(photo, options, convert)).toBe(pdf);
    expect(await receivedFile(pdf, options, convert)).toBe(pdf);
    expect(await receivedFile(photo, null, convert)).toBe(photo);
    expect(convert).toHaveBeenCalledOnce();

    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const failing = vi.fn(async () => {
      throw new Error('Failed to convert image to PDF: the image could not be decoded');
    });
    expect(await receivedFile(photo, options, failing)).toBe(photo);
    expect(warn.mock.calls[0]![0]).toBe(
      '[MobileUploadModal] Failed to convert image to PDF, using original file:',
    );
    warn.mockRestore();
  });
});
