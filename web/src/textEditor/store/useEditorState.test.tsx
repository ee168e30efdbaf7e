// @vitest-environment jsdom
import { act, render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { editorStore } from './storeInstance';
import { useEditorFields } from './useEditorState';

describe('a view of some fields of the editor state', () => {
  it('is drawn again when one of its fields changes, and not for changes of other fields', () => {
    const store = editorStore();
    let draws = 0;
    const seen: Array<{ findOpen: boolean; renderScale: number }> = [];
    function View() {
      draws += 1;
      const state = useEditorFields('findOpen', 'renderScale');
      seen.push(state);
      return null;
    }
    render(<View />);
    const first = draws;
    act(() => store.setHelpOpen(true));
    act(() => store.setHelpOpen(false));
    expect(draws).toBe(first);
    act(() => store.setFindOpen(true));
    act(() => store.setRenderScale(2));
    expect(draws).toBe(first + 2);
    expect(seen.at(-1)).toEqual({ findOpen: true, renderScale: 2 });
    act(() => {
      store.setFindOpen(false);
      store.setRenderScale(1.5);
    });
  });
});
