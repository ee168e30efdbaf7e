// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { parseTranslations } from './tomlParsing';

// The test DOM has no workers: this is the page's own parse, which a worker that fails to start also falls back to.
describe('translation parsing', () => {
  it.each([
    [
      'sections and escapes',
      'cancel = "Cancel"\n[viewer]\nzoom = "Zoom \\"in\\""\n',
      { cancel: 'Cancel', viewer: { zoom: 'Zoom "in"' } },
    ],
    ['an empty file', '', {}],
  ])('gives the texts of %s', async (_name, text, expected) => {
    await expect(parseTranslations(text)).resolves.toEqual(expected);
  });

  it('reports a broken file as a failure, never as empty texts', async () => {
    await expect(parseTranslations('cancel = "Cancel\n')).rejects.toThrow();
  });
});
