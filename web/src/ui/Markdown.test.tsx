import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { Markdown } from './Markdown';

describe('Markdown', () => {
  it('drops raw HTML and unsafe link targets', () => {
    const view = render(
      <Markdown>
        {'**bold** <img src=x onerror="alert(1)"> <script>alert(1)</script> [x](javascript:alert(1))'}
      </Markdown>,
    );
    expect(view.container.querySelector('strong')?.textContent).toBe('bold');
    expect(view.container.querySelector('img, script')).toBeNull();
    expect(view.container.querySelector('a')?.getAttribute('href') ?? '').not.toContain('javascript');
  });
});
