import '../../testing/pointerEvents';
import { MantineProvider } from '@mantine/core';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { defaultAddStampParameters, type AddStampParameters } from './parameters';
import { StampImagePreview } from './StampImagePreview';

afterEach(cleanup);

const custom: AddStampParameters = {
  ...defaultAddStampParameters,
  stampType: 'image',
  overrideX: 100,
  overrideY: 100,
};

/** The parameters a drag of one handle leaves, passing through `via` before the release at `to`. */
function drag(handle: string, via: [number, number], to: [number, number]) {
  const changed: Partial<AddStampParameters> = {};
  const onParameterChange = vi.fn((key: keyof AddStampParameters, value: unknown) => {
    Object.assign(changed, { [key]: value });
  });
  render(
    <MantineProvider>
      <StampImagePreview parameters={custom} file={null} onParameterChange={onParameterChange} />
    </MantineProvider>,
  );
  const target = screen.getByTestId(handle);
  fireEvent.pointerDown(target, { button: 0, pointerId: 1, clientX: 60, clientY: 200 });
  fireEvent.pointerMove(target, { pointerId: 1, clientX: via[0], clientY: via[1] });
  fireEvent.pointerUp(target, { pointerId: 1, clientX: to[0], clientY: to[1] });
  cleanup();
  return changed;
}

describe('a release where the last move never arrived', () => {
  // A busy browser may drop the last move of a quick drag: the stamp ends where the pointer was let go.
  it.each(['stamp-box', 'stamp-resize', 'stamp-rotate'])('dragging %s ends at the release', (handle) => {
    const end: [number, number] = [100, 220];
    const followed = drag(handle, end, end);
    expect(drag(handle, [80, 210], end)).toEqual(followed);
  });
});
