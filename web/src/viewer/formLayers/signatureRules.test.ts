// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { field } from '../../forms/testing/fieldFixtures';
import { signatureStates, signingTime } from './signatureRules';

const signatureField = (name: string) => field(name, { type: 'signature' });
const fields = [signatureField('first'), field('name'), signatureField('second')];

describe('signed signature fields', () => {
  it.each([
    ['no signature: none signed', [], [false, false]],
    [
      'as many signatures as fields: signed by position',
      [{ reason: 'Approved', time: null }, null],
      [true, true],
    ],
    ['fewer signatures: any signature signs every field', [{ reason: null, time: null }], [true, true]],
  ] as const)('%s', (_name, signatures, signed) => {
    const list = signatures.map((entry) => entry ?? { reason: null, time: null });
    const states = signatureStates(fields, list);
    expect([states.get('first')!.signed, states.get('second')!.signed]).toEqual(signed);
    expect(states.has('name')).toBe(false);
  });

  it('titles a field by its signature reason and time, or as unsigned', () => {
    const states = signatureStates(fields, [
      { reason: 'Approved', time: 'D:20240305123000Z' },
      { reason: null, time: null },
    ]);
    expect(states.get('first')!.title).toMatch(/^Signed: Approved \(.*2024.*\)$/);
    expect(states.get('second')!.title).toBe('Signed');
    expect(signatureStates(fields, []).get('first')!.title).toBe('Unsigned signature field: first');
    expect(signatureStates(fields, null).get('second')).toEqual({
      signed: false,
      title: 'Signature field: second',
    });
  });
});

describe('signing time', () => {
  it.each([
    ['en-US', /^5\/15\/2026, 3:07:00\sPM$/],
    ['ar-EG', /م$/],
    ['de-DE', /^15\.5\.2026, 15:07:00$/],
  ])('reads in the interface language %s, day period included', (locale, shown) => {
    const local = new Date(2026, 4, 15, 15, 7);
    const offset = -local.getTimezoneOffset();
    const zone = `${offset >= 0 ? '+' : '-'}${String(Math.floor(Math.abs(offset) / 60)).padStart(2, '0')}'${String(Math.abs(offset) % 60).padStart(2, '0')}'`;
    expect(signingTime(`D:20260515150700${zone}`, locale)).toMatch(shown);
  });

  it('keeps a text that is no PDF date as it stands', () => {
    expect(signingTime('yesterday', 'en-US')).toBe('yesterday');
  });
});
