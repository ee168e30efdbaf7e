import { MantineProvider } from '@mantine/core';
import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { scriptFileName } from './extractJavaScript';
import { tokenize } from './highlight';
import { JavaScriptCode } from './JavaScriptCode';

const script = `// Document script: "<img src=x onerror=alert(1)>"
var msg = '<img src=x onerror=alert(2)>';
function greet(n) { return n * 2.5; } /* <script>alert(3)</script> */
app.alert(\`<b>\${msg}</b>\`);`;

describe('JavaScript view', () => {
  it('splits text into tokens that add up to the text again', () => {
    const tokens = tokenize(script);
    expect(tokens.map((token) => token.text).join('')).toBe(script);
    expect(tokens.filter((token) => token.kind === 'keyword').map((token) => token.text)).toEqual([
      'var',
      'function',
      'return',
    ]);
    expect(tokens.find((token) => token.kind === 'comment')?.text).toContain('onerror=alert(1)');
  });

  it('shows markup in a script as text, making no element of it', () => {
    const { container } = render(
      <MantineProvider env="test">
        <JavaScriptCode text={script} />
      </MantineProvider>,
    );
    expect(container.querySelector('img, script, b')).toBeNull();
    expect(screen.getByTestId('javascript-code').textContent).toBe(script);
  });

  it.each<[string, string]>([
    ['form.pdf', 'form.js'],
    ['a.b.pdf', 'a.b.js'],
    ['.pdf', '.pdf.js'],
    ['', 'extracted.js'],
  ])('names the script of %s "%s"', (input, name) => {
    expect(scriptFileName(input)).toBe(name);
  });
});
