import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { labelColorFor } from './labelColor';
import { PageField } from './PageField';
import { BOTTOM_UP_POSITIONS, PositionGrid } from './PositionGrid';

function flat(width: number, height: number, rgb: [number, number, number]) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < data.length; i += 4) data.set([...rgb, 255], i);
  return { width, height, data };
}

afterEach(cleanup);

describe('label colour', () => {
  it.each<[string, [number, number, number], 'black' | 'white']>([
    ['white page', [255, 255, 255], 'black'],
    ['black page', [0, 0, 0], 'white'],
    ['luminance exactly 128 counts as dark', [128, 128, 128], 'white'],
    ['luminance just above 128 is light', [129, 129, 129], 'black'],
  ])('%s', (_, rgb, colour) => {
    expect(labelColorFor(flat(300, 400, rgb))).toBe(colour);
  });

  it('samples across the whole page, not only its top corner', () => {
    const image = flat(200, 200, [255, 255, 255]);
    // Dark lower three quarters: a corner-only sample would call it light.
    for (let y = 50; y < 200; y += 1)
      for (let x = 0; x < 200; x += 1) image.data.set([0, 0, 0, 255], (y * 200 + x) * 4);
    expect(labelColorFor(image)).toBe('white');
  });
});

describe('PositionGrid', () => {
  function Harness({ layout }: { layout?: readonly number[] }) {
    const [value, setValue] = useState(8);
    return (
      <MantineProvider env="test">
        <PositionGrid value={value} onChange={setValue} layout={layout} />
        <output data-testid="value">{value}</output>
      </MantineProvider>
    );
  }

  it.each<[string, string, string, readonly number[] | undefined]>([
    ['top-down', 'Top left', '1', undefined],
    ['top-down', 'Bottom right', '9', undefined],
    ['bottom-up', 'Top left', '7', BOTTOM_UP_POSITIONS],
    ['bottom-up', 'Bottom center', '2', BOTTOM_UP_POSITIONS],
  ])('%s numbering: %s is position %s', (_name, cell, expected, layout) => {
    render(<Harness layout={layout} />);
    fireEvent.click(screen.getByRole('radio', { name: cell }));
    expect(screen.getByTestId('value').textContent).toBe(expected);
    expect(screen.getByRole('radio', { name: cell }).getAttribute('aria-checked')).toBe('true');
  });
});

describe('PageField', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function Harness({ initial }: { initial: string }) {
    const [value, setValue] = useState(initial);
    return (
      <MantineProvider env="test">
        <PageField label="Pages" value={value} onChange={setValue} invalidText="Bad pages" />
      </MantineProvider>
    );
  }

  it.each<[string, boolean]>([
    ['1,3-5,8-', false],
    ['all', false],
    ['2n+1', false],
    ['', false],
    ['0', true],
    ['1,,2', true],
    ['3-2x', true],
  ])('"%s" shows the error once typing settles: %s', (text, showsError) => {
    render(<Harness initial="1" />);
    fireEvent.change(screen.getByLabelText('Pages'), { target: { value: text } });
    expect(screen.queryByText('Bad pages')).toBeNull();
    act(() => vi.advanceTimersByTime(300));
    expect(screen.queryByText('Bad pages') !== null).toBe(showsError);
  });
});
