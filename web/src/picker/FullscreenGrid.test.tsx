import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { useWorkbenchBar } from '../services/workbench/WorkbenchBarProvider';
import { renderInFrame } from '../testing/frameHarness';
import { PREFERENCES_KEY } from '../ui/preferences/preferences';
import { FavoritesProvider } from './FavoritesProvider';
import { FullscreenGrid } from './FullscreenGrid';

function BarState() {
  const { allDisabled } = useWorkbenchBar();
  return <output data-testid="bar">{allDisabled ? 'disabled' : 'enabled'}</output>;
}

function GridWithToggle() {
  const [shown, setShown] = useState(true);
  return (
    <FavoritesProvider>
      <button type="button" onClick={() => setShown(false)}>
        hide grid
      </button>
      {shown && <FullscreenGrid />}
      <BarState />
    </FavoritesProvider>
  );
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('full-screen grid', () => {
  it('holds the workbench bar while it is shown and lets it go afterwards', () => {
    renderInFrame(<GridWithToggle />);
    expect(screen.getByTestId('bar').textContent).toBe('disabled');
    fireEvent.click(screen.getByRole('button', { name: 'hide grid' }));
    expect(screen.getByTestId('bar').textContent).toBe('enabled');
  });

  it('shows what each tool does once Show Details is on, and remembers the choice', async () => {
    renderInFrame(<GridWithToggle />);
    expect(screen.queryByText('Merge description')).toBeNull();
    fireEvent.click(screen.getByRole('switch', { name: 'Show Details' }));
    expect(await screen.findAllByText('Merge description')).not.toHaveLength(0);
    await waitFor(() =>
      expect(JSON.parse(localStorage.getItem(PREFERENCES_KEY) ?? '{}')).toMatchObject({
        showLegacyToolDescriptions: true,
      }),
    );
  });

  it('says what to do when there is no tool to show', () => {
    renderInFrame(<GridWithToggle />, { registry: {} });
    expect(screen.getByText('No tools found')).toBeTruthy();
    expect(
      screen.getByText('Try adjusting your search or toggle descriptions to find what you need.'),
    ).toBeTruthy();
  });
});
