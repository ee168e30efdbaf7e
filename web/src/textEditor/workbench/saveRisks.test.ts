// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { hasRisk, riskKey, riskLines, type SaveRisks } from './saveRisks';

const none: SaveRisks = { signatures: 0, xfa: false, encrypted: false, dropped: [] };

describe('save risks', () => {
  it.each([
    [1, 'This document carries a digital signature. Your changes'],
    [2, 'This document carries 2 digital signatures. Your changes'],
  ])('%i signature(s) read in the right number', (signatures, start) => {
    const [line] = riskLines({ ...none, signatures });
    expect(line?.startsWith(start)).toBe(true);
  });

  it('lists at most twelve dropped characters and counts the rest', () => {
    const dropped = [...'ABCDEFGHIJKLMN'];
    const [line] = riskLines({ ...none, dropped });
    expect(line).toMatch(/dropped: A B C D E F G H I J K L \(\+2 more\)$/);
  });

  it('one set of risks has one key, whatever the order of dropped characters', () => {
    expect(hasRisk(none)).toBe(false);
    expect(riskKey({ ...none, signatures: 1, dropped: ['x', 'y'] })).toBe(
      riskKey({ ...none, signatures: 2, dropped: ['y', 'x'] }),
    );
    expect(riskKey({ ...none, signatures: 1 })).not.toBe(riskKey({ ...none, signatures: 1, xfa: true }));
  });
});
