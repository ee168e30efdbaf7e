import { MantineProvider } from '@mantine/core';
import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

import { FrameErrorBoundary } from './FrameErrorBoundary';

// Rendering with the whole provider tree is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => vi.restoreAllMocks());

let broken = true;
function Fragile() {
  if (broken) throw new Error('page exploded');
  return <p>Back again</p>;
}

it('logs the failure with its diagnostics, then Try Again renders the content anew', () => {
  const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  render(
    <MantineProvider>
      <FrameErrorBoundary>
        <Fragile />
      </FrameErrorBoundary>
    </MantineProvider>,
  );
  screen.getByText('Something went wrong');
  const logged = error.mock.calls.find((call) => call[0] === '[ErrorBoundary] Rendering failed');
  expect(logged?.[1]).toMatchObject({
    name: 'Error',
    message: 'page exploded',
    url: { pathname: '/' },
    userAgent: navigator.userAgent,
  });
  expect((logged?.[1] as { componentStack: string }).componentStack).toContain('Fragile');

  broken = false;
  fireEvent.click(screen.getByRole('button', { name: 'Try Again' }));
  screen.getByText('Back again');
});
