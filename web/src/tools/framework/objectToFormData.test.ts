// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { objectToFormData } from './objectToFormData';

const entries = (form: FormData) =>
  [...form.entries()].map(([name, value]) => [
    name,
    typeof value === 'string' ? value : `file:${value.name}`,
  ]);

describe('objectToFormData', () => {
  it('adds fields in their order, then the file parts', () => {
    const a = new File(['a'], 'a.pdf');
    const b = new File(['b'], 'b.pdf');
    const form = objectToFormData(
      { angle: 90, flip: false, name: 'x', pages: ['1', 2], skipped: null, missing: undefined, extra: a },
      { fileInput: [a, b], none: undefined, single: b },
    );
    expect(entries(form)).toEqual([
      ['angle', '90'],
      ['flip', 'false'],
      ['name', 'x'],
      ['pages', '1'],
      ['pages', '2'],
      ['extra', 'file:a.pdf'],
      ['fileInput', 'file:a.pdf'],
      ['fileInput', 'file:b.pdf'],
      ['single', 'file:b.pdf'],
    ]);
  });

  it.each<[unknown, string]>([
    [{ nested: true }, 'object'],
    [() => 1, 'function'],
    [10n, 'bigint'],
  ])('refuses %s with the exact text', (value, type) => {
    expect(() => objectToFormData({ options: value })).toThrow(
      `objectToFormData: field "options" has an unsupported value of type "${type}"; expected a string, number, boolean, or File.`,
    );
  });
});
