import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import { SearchPanel } from './SearchPanel';

afterEach(cleanup);

describe('the search result number', () => {
  it('can be emptied and retyped, jumping only to a result that exists', () => {
    const onGoTo = vi.fn();
    renderInFrame(
      <SearchPanel
        total={12}
        active={1}
        running={false}
        onSearch={vi.fn()}
        onNext={vi.fn()}
        onPrevious={vi.fn()}
        onGoTo={onGoTo}
        onClose={vi.fn()}
      />,
    );
    const field = screen.getByRole('textbox', { name: 'Result number' }) as HTMLInputElement;
    for (const typed of ['', '1', '12', '13', 'x']) fireEvent.change(field, { target: { value: typed } });
    expect(onGoTo.mock.calls).toEqual([[1], [12]]);
    fireEvent.change(field, { target: { value: '' } });
    expect(field.value).toBe('');
    fireEvent.blur(field);
    expect(field.value).toBe('1');
  });
});
