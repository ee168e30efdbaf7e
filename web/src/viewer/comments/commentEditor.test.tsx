import { MantineProvider } from '@mantine/core';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { CommentEditor } from './CommentCard';

afterEach(cleanup);

describe('the comment field', () => {
  it.each([
    ['typed and left open when the list closes', ['  Check the total  '], null, ['Check the total']],
    ['submitted with Enter, then closed', ['Check the total'], 'Enter', ['Check the total']],
    ['thrown away with Escape', ['Check the total'], 'Escape', []],
    ['left unchanged', [], null, []],
    ['emptied to blanks', ['   '], null, []],
  ])('keeps what was %s', (_, typed, key, submitted) => {
    const onSubmit = vi.fn();
    const view = render(
      <MantineProvider env="test">
        <CommentEditor initial="" placeholder="Add comment..." onSubmit={onSubmit} />
      </MantineProvider>,
    );
    const field = screen.getByRole('textbox', { name: 'Add comment...' });
    for (const value of typed) fireEvent.change(field, { target: { value } });
    if (key) fireEvent.keyDown(field, { key });
    view.unmount();
    expect(onSubmit.mock.calls.map(([text]) => text as string)).toEqual(submitted);
  });
});
