import '../../testing/pointerEvents';
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { CropPreview } from './CropPreview';
import { previewBounds } from './geometry';

// A square page shown at 1 px a point, and a 60 pt crop whose screen box is 50..110 on both axes.
const bounds = previewBounds(250, 250);
const area = { x: 50, y: 140, width: 60, height: 60 };

describe('a release where the last move never arrived', () => {
  // A busy browser may drop the last move of a quick drag: the crop ends where the pointer was let go.
  it.each([
    { what: 'moving the crop', from: [80, 80], ends: { x: 90, y: 120, width: 60, height: 60 } },
    { what: 'drawing a new crop', from: [150, 150], ends: { x: 150, y: 60, width: 60, height: 40 } },
  ])('$what ends at the release', ({ from, ends }) => {
    const onChange = vi.fn();
    render(<CropPreview imageUrl="" bounds={bounds} area={area} onChange={onChange} />);
    const box = screen.getByTestId('crop-preview');
    const [x, y] = from as [number, number];
    fireEvent.pointerDown(box, { button: 0, pointerId: 1, clientX: x, clientY: y });
    fireEvent.pointerMove(box, { pointerId: 1, clientX: x + 20, clientY: y + 10 });
    fireEvent.pointerUp(box, { pointerId: 1, clientX: x + 40, clientY: y + 20 });
    expect(onChange).toHaveBeenLastCalledWith(ends);
  });
});
