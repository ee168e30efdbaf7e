// @vitest-environment jsdom
import { MantineProvider } from '@mantine/core';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { TypedNumberField } from './TypedNumberField';

// Rendering with Mantine is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => cleanup());

const field = (value: number | undefined, onSize: (size: number) => void) => (
  <MantineProvider>
    <TypedNumberField
      label="Font size"
      value={value}
      min={4}
      max={144}
      step={1}
      decimalScale={1}
      onValue={onSize}
    />
  </MantineProvider>
);

function typeInto(input: HTMLInputElement, text: string): void {
  fireEvent.focus(input);
  fireEvent.change(input, { target: { value: text } });
}

describe('a number typed into the style panel', () => {
  it.each<[string, string, 'Enter' | 'blur', number[]]>([
    ['applies on Enter', '18', 'Enter', [18]],
    ['applies on leaving the field (Tab, a click elsewhere)', '9.5', 'blur', [9.5]],
    ['ignores the size the selection has', '12', 'blur', []],
    ['ignores a size below the smallest', '3', 'Enter', []],
    ['ignores a cleared field', '', 'blur', []],
  ])('%s', (_, typed, end, applied) => {
    const onSize = vi.fn();
    render(field(12, onSize));
    const input = screen.getByLabelText<HTMLInputElement>('Font size');
    typeInto(input, typed);
    if (end === 'Enter') fireEvent.keyDown(input, { key: 'Enter' });
    else fireEvent.blur(input);
    expect(onSize.mock.calls.map(([size]) => size)).toEqual(applied);
  });

  it('gives a size typed and not yet confirmed to the runs it was typed for, when a click selects others', () => {
    const typedFor = vi.fn();
    const selectedNext = vi.fn();
    const { rerender } = render(field(12, typedFor));
    const input = screen.getByLabelText<HTMLInputElement>('Font size');
    typeInto(input, '20');
    // The click on another run selects it before the field loses the focus.
    rerender(field(30, selectedNext));
    expect(input.value).toBe('20');
    fireEvent.blur(input);
    expect(typedFor.mock.calls).toEqual([[20]]);
    expect(selectedNext).not.toHaveBeenCalled();
    expect(input.value).toBe('30');
  });

  it('leaves the runs alone when the field is only passed through', () => {
    const onSize = vi.fn();
    render(field(undefined, onSize));
    const input = screen.getByLabelText<HTMLInputElement>('Font size');
    fireEvent.focus(input);
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.blur(input);
    expect(onSize).not.toHaveBeenCalled();
  });
});
