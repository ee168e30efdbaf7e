// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { joinMultiValue, splitMultiValue } from './multiValue';
import { field } from './testing/fieldFixtures';
import { formProgress, progressText } from './validation';

describe('progress over the fields a person fills', () => {
  const fields = [
    field('a', { required: true }),
    field('b', { required: true }),
    field('c', { required: true, type: 'checkbox' }),
    field('d'),
    field('btn', { type: 'button' }),
    field('sig', { type: 'signature' }),
  ];
  it.each([
    {
      values: { a: 'x', b: 'y', c: 'Off', btn: 'z', sig: 'z' },
      text: '2 / 4 filled (2/3 req.)',
      percent: 50,
      done: false,
    },
    {
      values: { a: 'x', b: ' ', c: 'Yes', d: 'q' },
      text: '3 / 4 filled (2/3 req.)',
      percent: 75,
      done: false,
    },
    { values: { a: 'x', b: 'y', c: 'On' }, text: '3 / 4 filled (3/3 req.)', percent: 75, done: true },
  ])('$text', ({ values, text, percent, done }) => {
    const progress = formProgress(fields, new Map(Object.entries(values)));
    expect(progressText(progress)).toBe(text);
    expect(progress.percent).toBe(percent);
    expect(progress.allRequiredFilled).toBe(done);
  });

  it('leaves out the required count without required fields, and reads 0 % without fields', () => {
    expect(progressText(formProgress([field('a')], new Map([['a', 'v']])))).toBe('1 / 1 filled');
    expect(formProgress([], new Map()).percent).toBe(0);
  });
});

describe('multi-select values', () => {
  it.each([
    { value: 'y, z', options: ['x', 'y, z'], choices: ['y, z'] },
    { value: 'x,y, z', options: ['x', 'y, z'], choices: ['x', 'y, z'] },
    { value: 'y, z,x', options: ['x', 'y', 'z', 'y, z'], choices: ['y, z', 'x'] },
    { value: 'A,B', options: ['A', 'B', 'C'], choices: ['A', 'B'] },
    { value: 'A, unknown', options: ['A'], choices: ['A', 'unknown'] },
    { value: '', options: ['A'], choices: [] },
  ])('$value', ({ value, options, choices }) => {
    expect(splitMultiValue(value, options)).toEqual(choices);
    expect(splitMultiValue(joinMultiValue(choices), options)).toEqual(choices);
  });
});
