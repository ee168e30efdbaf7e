// @vitest-environment jsdom
import { MantineProvider } from '@mantine/core';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { HexColourField } from './HexColourField';

// Rendering with Mantine is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => cleanup());

/** Types into the field one key at a time, as a keyboard does: each key adds to what the field shows. */
function typeInto(field: HTMLInputElement, text: string): void {
  fireEvent.change(field, { target: { value: '' } });
  for (const character of text) {
    fireEvent.keyDown(field, { key: character });
    fireEvent.change(field, { target: { value: field.value + character } });
  }
}

describe('a colour typed into the panel', () => {
  it.each<[string, string, 'Enter' | 'blur', Array<{ r: number; g: number; b: number }>]>([
    ['applies on Enter, once, not at "#ff0" on the way', '#ff0000', 'Enter', [{ r: 255, g: 0, b: 0 }]],
    ['applies on leaving the field', '#00a0ff', 'blur', [{ r: 0, g: 160, b: 255 }]],
    ['ignores an unfinished colour', '#ff0', 'Enter', []],
    ['ignores the colour the selection has', '#000000', 'Enter', []],
  ])('%s', (_, typed, end, applied) => {
    const onColour = vi.fn();
    render(
      <MantineProvider>
        <HexColourField label="Colour" value="#000000" onColour={onColour} />
      </MantineProvider>,
    );
    const field = screen.getByLabelText<HTMLInputElement>('Colour');
    fireEvent.focus(field);
    typeInto(field, typed);
    expect(field.value).toBe(typed);
    if (end === 'Enter') fireEvent.keyDown(field, { key: 'Enter' });
    else fireEvent.blur(field);
    expect(onColour.mock.calls.map(([colour]) => colour)).toEqual(applied);
  });
});

it('gives a colour typed and not yet confirmed to the runs it was typed for, when a click selects others', () => {
  const typedFor = vi.fn();
  const selectedNext = vi.fn();
  const field = (value: string, onColour: typeof typedFor) => (
    <MantineProvider>
      <HexColourField label="Colour" value={value} onColour={onColour} />
    </MantineProvider>
  );
  const { rerender } = render(field('#000000', typedFor));
  const input = screen.getByLabelText<HTMLInputElement>('Colour');
  fireEvent.focus(input);
  typeInto(input, '#00ff00');
  // The click on another run selects it before the field loses the focus.
  rerender(field('#ffffff', selectedNext));
  fireEvent.blur(input);
  expect(typedFor.mock.calls).toEqual([[{ r: 0, g: 255, b: 0 }]]);
  expect(selectedNext).not.toHaveBeenCalled();
});
