import { MantineProvider } from '@mantine/core';
import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { LazyModal } from './LazyModal';

function Dialog({ opened }: { opened: boolean }) {
  return (
    <MantineProvider>
      <LazyModal opened={opened} onClose={() => undefined} title="Question" transitionProps={{ duration: 0 }}>
        <p>Body</p>
      </LazyModal>
    </MantineProvider>
  );
}

describe('a dialog mounted when first opened', () => {
  it('leaves nothing in the page until opened, then opens, closes and opens again', async () => {
    const { rerender } = render(<Dialog opened={false} />);
    expect(document.querySelector('.mantine-Modal-root')).toBeNull();
    expect(document.querySelector('[data-portal]')).toBeNull();

    rerender(<Dialog opened />);
    expect((await screen.findByRole('dialog')).textContent).toContain('Body');

    rerender(<Dialog opened={false} />);
    await act(async () => undefined);
    expect(screen.queryByRole('dialog')).toBeNull();
    // Mounted from now on, so a later closing plays its transition.
    expect(document.querySelector('.mantine-Modal-root')).not.toBeNull();

    rerender(<Dialog opened />);
    expect((await screen.findByRole('dialog')).textContent).toContain('Body');
  });

  it('opens at once when it starts opened', async () => {
    render(<Dialog opened />);
    expect((await screen.findByRole('dialog')).textContent).toContain('Body');
  });
});
