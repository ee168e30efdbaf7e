// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { orderRecommendations, RecommendationSwitch, suggestedTools } from './recommendations';
import { UsageChains } from './usageChains';

describe('suggested tools', () => {
  const known = [
    'compress',
    'convert',
    'sanitize',
    'split',
    'ocr',
    'rotate',
    'merge',
    'classify',
    'watermark',
  ];
  const unavailable = ['sanitize'];
  const describe_ = (toolId: string) => ({
    exists: known.includes(toolId),
    reachable: toolId !== 'classify',
    available: !unavailable.includes(toolId),
  });

  it('orders by score, then the fixed list, then the key', () => {
    expect(
      orderRecommendations([
        { toolKey: 'zeta', score: 1 },
        { toolKey: 'alpha', score: 1 },
        { toolKey: 'split', score: 1 },
        { toolKey: 'compress', score: 1 },
        { toolKey: 'merge', score: 2 },
      ]).map((entry) => entry.toolKey),
    ).toEqual(['merge', 'compress', 'split', 'alpha', 'zeta']);
  });

  it.each<[string, string | null, Array<[string, number]>, string[]]>([
    [
      'no recommendations: the first four available of the fixed list',
      null,
      [],
      ['compress', 'convert', 'split', 'ocr'],
    ],
    [
      'skips the current tool, unknown, unreachable and unavailable tools, and duplicates',
      'compress',
      [
        ['compress', 9],
        ['nothing', 8],
        ['classify', 7],
        ['sanitize', 6],
        ['merge', 5],
        ['merge', 4],
      ],
      ['merge', 'convert', 'split', 'ocr'],
    ],
    [
      'never more than four',
      'rotate',
      [
        ['watermark', 3],
        ['merge', 2],
        ['split', 1],
      ],
      ['watermark', 'merge', 'split', 'compress'],
    ],
  ])('%s', (_, current, recommended, expected) => {
    const list = recommended.map(([toolKey, score]) => ({ toolKey, score }));
    expect(suggestedTools(current, list, describe_)).toEqual(expected);
  });
});

describe('recommendation switch-off', () => {
  it.each<[string, number[], boolean]>([
    ['a first 404', [404], false],
    ['501 after success', [200, 501], false],
    ['two 404 after a success', [200, 404, 404], true],
    ['a third 404 in a row', [200, 404, 404, 404], false],
    ['another failure resets the count', [200, 404, 404, 500, 404, 404], true],
    ['a success resets the count', [200, 404, 404, 200, 404, 404], true],
    ['no reply before any success', [0], true],
  ])('%s', (_, statuses, enabled) => {
    const rule = new RecommendationSwitch();
    statuses.forEach((status) => rule.record(status));
    expect(rule.isEnabled).toBe(enabled);
  });
});

describe('usage chains', () => {
  it('extends the longest input chain to every output and forgets the inputs', () => {
    const chains = new UsageChains();
    chains.record('rotate', [{ fileId: 'a', toolHistory: [] }], ['a2']);
    expect(chains.chainOf('a2')).toEqual(['rotate']);
    const report = chains.record(
      'merge',
      [
        { fileId: 'a2', toolHistory: ['ignored'] },
        { fileId: 'b', toolHistory: ['compress'] },
        { fileId: 'c', toolHistory: ['compress'] },
        { fileId: 'd', toolHistory: [] },
      ],
      ['m'],
    );
    expect(report).toEqual({ toolKey: 'merge', priorChains: [['rotate'], ['compress'], []] });
    // Ties go to the smaller joined text: "compress" before "rotate".
    expect(chains.chainOf('m')).toEqual(['compress', 'merge']);
    expect(chains.chainOf('a2')).toBeUndefined();
  });

  it('keeps the last ten tools of a chain and at most 500 files', () => {
    const chains = new UsageChains();
    const history = Array.from({ length: 12 }, (_, i) => `t${i}`);
    const report = chains.record('x', [{ fileId: 'f', toolHistory: history }], ['g']);
    expect(report.priorChains).toEqual([history.slice(-10)]);
    expect(chains.chainOf('g')).toEqual([...history.slice(-9), 'x']);
    for (let i = 0; i < 500; i += 1) chains.record('y', [], [`out${i}`]);
    expect(chains.chainOf('g')).toBeUndefined();
    expect(chains.chainOf('out0')).toEqual(['y']);
  });
});
