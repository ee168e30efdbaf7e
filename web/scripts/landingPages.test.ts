// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { landingFileName, pageWithTexts } from './landingPages.mjs';

const PAGE = '<html><head>\n    <title>Old</title>\n</head><body></body></html>';

describe('landing pages', () => {
  it('puts the title and an escaped description in the head', () => {
    const html = pageWithTexts(PAGE, 'Merge <PDF> - Vasten Quire', 'Say "hi" & go');
    expect(html).toContain('<title>Merge &#60;PDF&#62; - Vasten Quire</title>');
    expect(html).toContain('<meta name="description" content="Say &#34;hi&#34; &#38; go" />');
    const again = pageWithTexts(html, 'Again', 'Once');
    expect(again.match(/name="description"/g)).toHaveLength(1);
    expect(again).toContain('content="Once"');
  });

  it.each([
    ['/merge', 'merge.html'],
    ['/pdf-to-word', 'pdf-to-word.html'],
  ])('%s is written as %s', (path, file) => expect(landingFileName(path)).toBe(file));

  it.each(['/../x', '/a/b', 'merge', '/Merge'])('refuses %s', (path) => {
    expect(() => landingFileName(path)).toThrow();
  });
});
