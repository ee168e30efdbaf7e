// @vitest-environment jsdom
import { act, render } from '@testing-library/react';
import { expect, it, vi } from 'vitest';

import { useCompactLayout } from './useCompactLayout';

it('asks the browser once, whatever the number of drawings, and follows the width after that', () => {
  const list = Object.assign(new EventTarget(), { matches: false });
  const matchMedia = vi.fn(() => list);
  vi.stubGlobal('matchMedia', matchMedia);
  const seen: boolean[] = [];
  function View({ draw }: { draw: number }) {
    seen.push(useCompactLayout());
    return <span>{draw}</span>;
  }
  const { rerender } = render(<View draw={0} />);
  for (let draw = 1; draw < 5; draw += 1) rerender(<View draw={draw} />);
  expect(matchMedia).toHaveBeenCalledTimes(1);
  act(() => {
    list.matches = true;
    list.dispatchEvent(Object.assign(new Event('change'), { matches: true }));
  });
  expect(seen.at(0)).toBe(false);
  expect(seen.at(-1)).toBe(true);
  vi.unstubAllGlobals();
});
