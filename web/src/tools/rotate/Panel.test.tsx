import { MantineProvider } from '@mantine/core';
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import RotatePanel from './Panel';

describe('Rotate panel', () => {
  it('turns by the buttons and the arrow keys, showing the angle sent', () => {
    render(
      <MantineProvider env="test">
        <RotatePanel />
      </MantineProvider>,
    );
    const angle = () => screen.getByTestId('rotate-angle').textContent;
    expect(angle()).toBe('0°');
    fireEvent.click(screen.getByRole('button', { name: 'Rotate Anticlockwise' }));
    fireEvent.click(screen.getByRole('button', { name: 'Rotate Anticlockwise' }));
    expect(angle()).toBe('180°');
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(angle()).toBe('90°');
  });
});
