import 'fake-indexeddb/auto';

import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { ReaderRail } from './ReaderRail';
import { renderInFrame } from '../../testing/frameHarness';
import { ViewerProvider } from '../../viewer/context/ViewerProvider';
import { ViewerBar } from '../../viewer/workbench/ViewerBar';

afterEach(cleanup);

describe('viewer bar buttons', () => {
  it('are the ones the reader rail presses: its side panel buttons open the panels', async () => {
    renderInFrame(
      <ViewerProvider>
        <ViewerBar />
        <ReaderRail />
      </ViewerProvider>,
    );
    // The rail's button comes after the bar's of the same name.
    const pressed = (name: string) =>
      screen.getAllByRole('button', { name }).map((button) => button.getAttribute('aria-pressed'));
    const railBookmarks = await waitFor(() => {
      const button = screen.getAllByRole('button', { name: 'Bookmarks' })[1] as HTMLButtonElement;
      expect(button.disabled).toBe(false);
      return button;
    });
    fireEvent.click(railBookmarks);
    await waitFor(() => expect(pressed('Bookmarks')).toEqual(['true', 'true']));
  });
});
