import { describe, expect, it } from 'vitest';

import { appTitle } from './appTitle';

describe('appTitle', () => {
  it('names the product', () => {
    expect(appTitle()).toBe('Vasten Quire');
  });
});
