import { MantineProvider } from '@mantine/core';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';

import { TitleInput } from './OutlineEditor';

/** A parent whose title comes back only when `flush` is called, as the workspace's does. */
function LaggingParent({ control }: { control: { flush?: () => void; reset?: (title: string) => void } }) {
  const [shown, setShown] = useState('');
  const [latest, setLatest] = useState('');
  control.flush = () => setShown(latest);
  control.reset = setShown;
  return (
    <>
      <TitleInput label="Bookmark title" title={shown} onTitle={setLatest} />
      <output data-testid="sent">{latest}</output>
    </>
  );
}

const type = (input: HTMLInputElement, key: string) =>
  fireEvent.change(input, { target: { value: input.value + key } });

describe('bookmark title input', () => {
  it('keeps every key typed before the outline comes back, and takes a title set elsewhere', () => {
    const control: { flush?: () => void; reset?: (title: string) => void } = {};
    render(
      <MantineProvider env="test">
        <LaggingParent control={control} />
      </MantineProvider>,
    );
    const input = screen.getByRole('textbox', { name: 'Bookmark title' }) as HTMLInputElement;
    for (const key of 'Appendix') type(input, key);
    expect(input.value).toBe('Appendix');
    expect(screen.getByTestId('sent').textContent).toBe('Appendix');
    // An older echo arriving late changes nothing; the last one neither.
    act(() => control.flush!());
    expect(input.value).toBe('Appendix');

    act(() => control.reset!('Imported title'));
    expect(input.value).toBe('Imported title');
  });
});
