// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { BridgeRegistry } from './bridgeSlots';

describe('bridge slots', () => {
  it('answers nothing while empty, the bridge while filled, nothing again after; each change is heard', () => {
    const registry = new BridgeRegistry();
    const print = { print: vi.fn() };
    const listener = vi.fn();
    registry.subscribe(listener);
    expect(registry.get('print')).toBeNull();
    registry.register('print', print);
    expect(registry.get('print')).toBe(print);
    expect(registry.get('export')).toBeNull();
    registry.register('print', null);
    expect([registry.get('print'), listener.mock.calls.length]).toEqual([null, 2]);
  });
});
