import { renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import type { TarnwellFile } from '../../files/model/types';
import type { PermissionFlags } from './permissions';
import { usePermissionPrefill, type PermissionReadState } from './usePermissionPrefill';

const read = vi.hoisted(() => ({ answer: null as Promise<unknown> | null }));
vi.mock('./readPermissions', () => ({ readPermissionFlags: () => read.answer }));

const file = { fileId: 'a', name: 'restricted.pdf' } as unknown as TarnwellFile;

describe('reading the restrictions of the one selected file', () => {
  it.each<[string, () => Promise<unknown>, PermissionReadState]>([
    ['a file whose restrictions are read', () => Promise.resolve({ preventPrinting: true }), 'idle'],
    ['a file that cannot be read', () => Promise.reject(new Error('damaged')), 'failed'],
  ])('holds the run back from the first render until %s', async (_, answer, settled) => {
    read.answer = answer();
    const seen: PermissionReadState[] = [];
    const applied: PermissionFlags[] = [];
    const { result } = renderHook(() => {
      const state = usePermissionPrefill([file], false, (flags) => applied.push(flags));
      seen.push(state);
      return state;
    });
    await waitFor(() => expect(result.current).toBe(settled));
    // Never offered as ready before the read ended.
    expect(seen.slice(0, seen.indexOf(settled))).not.toContain('idle');
    expect(seen[0]).toBe('loading');
  });

  it('asks for nothing while a run is busy or with several files', () => {
    const { result, rerender } = renderHook(
      ({ files, busy }) => usePermissionPrefill(files, busy, () => {}),
      {
        initialProps: { files: [file] as TarnwellFile[], busy: true },
      },
    );
    expect(result.current).toBe('idle');
    rerender({ files: [file, { ...file, fileId: 'b' } as TarnwellFile], busy: false });
    expect(result.current).toBe('several');
  });
});
