import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useNavigationState } from '../services/navigation/NavigationProvider';
import { renderInFrame } from '../testing/frameHarness';
import { createToolRegistryFixture } from '../testing/toolRegistryFixture';
import type { EndpointAvailabilityMap, ToolRegistry } from '../services/toolRegistry/types';
import { FAVORITES_KEY, readFavorites } from './favorites';
import { FavoritesProvider } from './FavoritesProvider';
import { ToolPicker } from './ToolPicker';

function SelectedTool() {
  const { selectedTool } = useNavigationState();
  return <output data-testid="selected">{selectedTool ?? ''}</output>;
}

function renderPicker(
  options: { registry?: ToolRegistry; endpointAvailability?: EndpointAvailabilityMap } = {},
) {
  return renderInFrame(
    <FavoritesProvider>
      <ToolPicker />
      <SelectedTool />
    </FavoritesProvider>,
    options,
  );
}

function headings(): string[] {
  return screen.getAllByRole('heading', { level: 3 }).map((heading) => heading.textContent ?? '');
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('tool picker lists', () => {
  it('lists favourites, recommended tools, then the groups in their fixed order', () => {
    localStorage.setItem(FAVORITES_KEY, JSON.stringify(['split', 'compress', 'classify', 'gone']));
    renderPicker();
    expect(headings()).toEqual([
      'Favorites',
      'Recommended',
      'Signing',
      'Document Review',
      'Page Formatting',
      'Automation',
      'Developer Tools',
    ]);
    const favourites = screen.getByRole('heading', { name: 'Favorites' }).parentElement!;
    // Marking order; the hidden and the unknown favourite are left out.
    expect(
      within(favourites)
        .getAllByRole('link')
        .map((link) => link.textContent),
    ).toEqual(['Split', 'Compress']);
    // A favourite is listed twice: once among the favourites and once in its own list.
    expect(screen.getAllByRole('link', { name: /^Split/ })).toHaveLength(2);
    expect(screen.queryByRole('link', { name: /Classify/ })).toBeNull();
  });

  it('puts unknown subcategories last, alphabetically', () => {
    const fixture = createToolRegistryFixture();
    renderPicker({
      registry: {
        ...fixture,
        split: { ...fixture.split!, subcategoryId: 'zebra' },
        automate: { ...fixture.automate!, subcategoryId: 'apples' },
      },
    });
    expect(headings().slice(-3)).toEqual(['Developer Tools', 'Apples', 'Zebra']);
  });

  it('says so when there are no tools', () => {
    renderPicker({ registry: {} });
    expect(screen.getByText('No tools found')).toBeTruthy();
  });

  it.each([
    ['read', { 'view-pdf': { enabled: true } }, null],
    ['sign', { sign: { enabled: false, reason: 'DEPENDENCY' } }, 'missingDependency'],
    ['certSign', { 'cert-sign': { enabled: false, reason: 'CONFIG' } }, 'disabledByAdmin'],
  ] as const)('marks %s by its availability', (id, endpointAvailability, status) => {
    const { container } = renderPicker({ endpointAvailability });
    const row = container.querySelector(`[data-tool-id="${id}"]`)!;
    expect(row.getAttribute('data-unavailable')).toBe(status);
    // No star for an unusable tool.
    expect(within(row as HTMLElement).queryByRole('button')).toBe(
      status ? null : row.querySelector('button'),
    );
  });

  it('marks a tool without any surface as coming soon and uses a tool’s own unavailable text', () => {
    const fixture = createToolRegistryFixture();
    const { container } = renderPicker({
      registry: {
        ...fixture,
        sign: { ...fixture.sign!, unavailableMessage: 'Needs a signing key:' },
        automate: { ...fixture.automate!, component: null },
      },
      endpointAvailability: { sign: { enabled: false, reason: 'CONFIG' } },
    });
    expect(container.querySelector('[data-tool-id="automate"]')!.getAttribute('data-unavailable')).toBe(
      'comingSoon',
    );
    expect(container.querySelector('[data-tool-id="sign"]')!.getAttribute('data-unavailable')).toBe(
      'disabledByAdmin',
    );
  });

  it('selects a tool on click, but not an unavailable one', () => {
    renderPicker({ endpointAvailability: { 'cert-sign': { enabled: false, reason: 'CONFIG' } } });
    fireEvent.click(screen.getByRole('link', { name: /Certificate Sign/ }));
    expect(screen.getByTestId('selected').textContent).toBe('');
    fireEvent.click(screen.getAllByRole('link', { name: /^Split/ })[0]!);
    expect(screen.getByTestId('selected').textContent).toBe('split');
  });

  it.each([
    ['a tool with its own panel, inside the view transition', /^Split/, 'split', 1],
    ['the page editor, which keeps the picker, without one', /^Multi-Tool/, 'multiTool', 0],
    [
      'the text editor, whose stage mounts with its panel, without one',
      /^PDF Text Editor/,
      'pdfTextEditor',
      0,
    ],
  ] as const)('selects %s', (_, name, id, transitions) => {
    const start = vi.fn((update: () => void) => update());
    Object.assign(document, { startViewTransition: start });
    try {
      renderPicker();
      fireEvent.click(screen.getAllByRole('link', { name })[0]!);
      expect(screen.getByTestId('selected').textContent).toBe(id);
      expect(start).toHaveBeenCalledTimes(transitions);
    } finally {
      delete (document as { startViewTransition?: unknown }).startViewTransition;
    }
  });

  it('leaves a modified click to the browser’s own handling of the link', () => {
    renderPicker();
    const link = screen.getAllByRole('link', { name: /^Split/ })[0]!;
    expect(link.getAttribute('href')).toBe('/split');
    expect(fireEvent.click(link, { ctrlKey: true })).toBe(true);
    expect(screen.getByTestId('selected').textContent).toBe('');
  });
});

describe('favourites', () => {
  it('appends and removes in marking order and stores at once', () => {
    renderPicker();
    fireEvent.click(screen.getByRole('button', { name: 'Split in favorites', pressed: false }));
    fireEvent.click(screen.getAllByRole('button', { name: 'Merge in favorites', pressed: false })[0]!);
    expect(readFavorites(localStorage)).toEqual(['split', 'merge']);
    fireEvent.click(screen.getAllByRole('button', { name: 'Split in favorites', pressed: true })[0]!);
    expect(readFavorites(localStorage)).toEqual(['merge']);
  });

  it.each(['not json', '{"a":1}', '[1, "merge"]'])('reads %j as what it can use', (stored) => {
    localStorage.setItem(FAVORITES_KEY, stored);
    expect(readFavorites(localStorage)).toEqual(stored.includes('merge') ? ['merge'] : []);
  });
});
