import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { requestManualRedaction, useManualRequest } from './manualEntry';

describe('opening the redact panel in manual mode from elsewhere', () => {
  it('a panel opened after the ask takes it once; a panel already open takes a later ask', () => {
    requestManualRedaction();
    const onAsked = vi.fn();
    const { rerender, unmount } = renderHook(() => useManualRequest(onAsked));
    expect(onAsked).toHaveBeenCalledTimes(1);
    rerender();
    expect(onAsked).toHaveBeenCalledTimes(1);

    act(() => requestManualRedaction());
    expect(onAsked).toHaveBeenCalledTimes(2);
    unmount();

    // Nothing left over for the next time the panel opens.
    const later = vi.fn();
    renderHook(() => useManualRequest(later));
    expect(later).not.toHaveBeenCalled();
  });
});
