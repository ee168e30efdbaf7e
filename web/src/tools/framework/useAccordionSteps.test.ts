import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { useAccordionSteps } from './useAccordionSteps';

type Step = 'angle' | 'pages' | 'none';

describe('useAccordionSteps', () => {
  const render = (hasFiles: boolean, hasResults: boolean, afterResults = vi.fn()) =>
    renderHook(
      (props: { hasFiles: boolean; hasResults: boolean }) =>
        useAccordionSteps<Step>({
          initialStep: 'angle',
          stateConditions: props,
          noneValue: 'none',
          afterResults,
        }),
      { initialProps: { hasFiles, hasResults } },
    );

  it('keeps every step collapsed without files or with results', () => {
    expect(render(false, false).result.current.getCollapsedState('angle')).toBe(true);
    expect(render(true, true).result.current.getCollapsedState('angle')).toBe(true);
    expect(render(true, false).result.current.getCollapsedState('angle')).toBe(false);
  });

  it('closes an open step on toggle and opens another', () => {
    const { result } = render(true, false);
    act(() => result.current.handleStepToggle('angle'));
    expect(result.current.currentStep).toBe('none');
    act(() => result.current.handleStepToggle('pages'));
    expect(result.current.currentStep).toBe('pages');
  });

  it('leaves the results first, and reopens the first step when results appear', () => {
    const afterResults = vi.fn();
    const { result, rerender } = render(true, false, afterResults);
    act(() => result.current.handleStepToggle('pages'));
    rerender({ hasFiles: true, hasResults: true });
    expect(result.current.currentStep).toBe('angle');
    act(() => result.current.handleStepToggle('pages'));
    expect(afterResults).toHaveBeenCalledTimes(1);
  });
});
