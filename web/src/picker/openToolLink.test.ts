// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

const opened = vi.hoisted(() => ({
  targets: [] as string[],
  base: Promise.resolve('http://127.0.0.1:8123'),
}));
vi.mock('../boot/desktop', () => ({
  openExternalTab: (target: string) => {
    opened.targets.push(target);
    return Promise.resolve();
  },
}));
vi.mock('../server/bootstrapBackend', () => ({ bootstrapBackend: () => opened.base }));

const { openToolLink } = await import('./openToolLink');

afterEach(() => {
  opened.targets.length = 0;
  opened.base = Promise.resolve('http://127.0.0.1:8123');
  vi.restoreAllMocks();
});

describe('tool links', () => {
  it.each([
    [
      'a path opens at the processing server',
      '/swagger-ui/index.html',
      'http://127.0.0.1:8123/swagger-ui/index.html',
    ],
    ['a web address opens as it is', 'https://example.org/docs', 'https://example.org/docs'],
    ['a protocol-relative address is no path', '//example.org/docs', '//example.org/docs'],
  ])('%s', async (_name, link, target) => {
    await openToolLink(link);
    expect(opened.targets).toEqual([target]);
  });

  it('opens nothing and logs when the server cannot be reached', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    opened.base = Promise.reject(new Error('offline'));
    await openToolLink('/swagger-ui/index.html');
    expect(opened.targets).toEqual([]);
    expect(log).toHaveBeenCalledWith('Failed to open tool link:', expect.any(Error));
  });
});
