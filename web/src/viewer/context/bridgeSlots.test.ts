import { describe, expect, it, vi } from 'vitest';

import { BridgeRegistry, EMPTY_SLOT_STATES, ImmediateHooks } from './bridgeSlots';
import { documentPermissions, getEffectivePermission, isGranted, PdfPermission } from './permissions';

describe('bridge slots', () => {
  it('answers the defaults while empty, the record while filled, the defaults again after', () => {
    const registry = new BridgeRegistry();
    expect([registry.state('scroll'), registry.state('zoom'), registry.state('search')]).toEqual([
      { currentPage: 1, totalPages: 0 },
      { currentZoom: 1.4, zoomPercent: 140, level: 1.4 },
      { results: null, activeIndex: 0 },
    ]);
    expect(registry.state('permissions')).toMatchObject({
      permissions: 3900,
      canPrint: true,
      isEncrypted: false,
    });
    const listener = vi.fn();
    registry.subscribe(listener);
    registry.register('scroll', { state: { currentPage: 3, totalPages: 9 }, api: { go: 1 } });
    expect([registry.state('scroll').currentPage, registry.api('scroll'), registry.has('scroll')]).toEqual([
      3,
      { go: 1 },
      true,
    ]);
    registry.register('scroll', null);
    expect([registry.state('scroll'), registry.api('scroll'), listener.mock.calls.length]).toEqual([
      EMPTY_SLOT_STATES.scroll,
      null,
      2,
    ]);
  });

  it('runs every immediate callback even when one throws', () => {
    const hooks = new ImmediateHooks<[number]>();
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const seen: number[] = [];
    hooks.register(() => {
      throw new Error('boom');
    });
    const off = hooks.register((value) => seen.push(value));
    hooks.trigger(120);
    off();
    hooks.trigger(140);
    expect(seen).toEqual([120]);
    expect(error).toHaveBeenCalledWith('Immediate callback error:', expect.any(Error));
    error.mockRestore();
  });
});

describe('permissions', () => {
  it.each([
    [0, 'Print', true],
    [3900, 'ModifyContents', true],
    [4 | 16, 'Print', true],
    [4 | 16, 'CopyContents', true],
    [4 | 16, 'ModifyAnnotations', false],
    [2048, 'Print', false],
  ] as const)('word %i grants %s: %s', (word, flag, expected) => {
    expect(isGranted(word, flag)).toBe(expected);
  });

  it('an owner who unlocked may do what the word forbids', () => {
    const locked = documentPermissions(PdfPermission.Print, true, false);
    expect([locked.canFillForms, getEffectivePermission(locked, 'FillForms')]).toEqual([false, false]);
    const unlocked = documentPermissions(PdfPermission.Print, true, true);
    expect(getEffectivePermission(unlocked, 'FillForms')).toBe(true);
  });
});
