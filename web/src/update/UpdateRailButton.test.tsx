import { MantineProvider } from '@mantine/core';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { checkForUpdate, installUpdate, resetUpdateStoreForTests } from './updateStore';
import { UpdateRailButton } from './UpdateRailButton';

describe('update rail button and dialog', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    resetUpdateStoreForTests();
    fake = installFakeBridge({
      responses: {
        get_app_version: { value: '3.3.0' },
        check_for_update: { value: { version: '3.4.0', currentVersion: '3.3.0' } },
      },
    });
  });
  afterEach(removeFakeBridge);

  it('shows once an update is known and walks the dialog through download and failure', async () => {
    const view = render(
      <MantineProvider env="test">
        <UpdateRailButton />
      </MantineProvider>,
    );
    expect(screen.queryByTestId('app-update-button')).toBeNull();
    await act(() => checkForUpdate());
    fireEvent.click(screen.getByTestId('app-update-button'));
    // The dialog's code loads on first opening.
    expect(await screen.findByText('Update to version 3.4.0')).toBeTruthy();
    expect(
      screen.getByText('Vasten Quire restarts to finish. Your files stay in the PDF Library.'),
    ).toBeTruthy();

    fake.respond('download_and_install_update', { value: null, delayMs: 50 });
    fireEvent.click(screen.getByText('Update now'));
    expect((await screen.findByTestId('update-progress-text')).textContent).toBe('Downloading…');
    expect(screen.getByTestId('app-update-button').textContent).toBe('Updating');
    act(() => void fake.emit('update-download-progress', { downloaded: 5, total: 10, percent: 49.6 }));
    expect(screen.getByTestId('update-progress-text').textContent).toBe('Downloading… 50%');
    expect(screen.getByTestId('app-update-button').textContent).toBe('Updating 50%');
    expect(screen.getByText('Hide')).toBeTruthy();

    fake.respond('restart_app', { error: 'could not restart' });
    expect(await screen.findByTestId('update-failed-text', {}, { timeout: 2_000 })).toBeTruthy();
    expect(screen.getByText('Try again')).toBeTruthy();
    expect(screen.getByTestId('app-update-button').textContent).toBe('Update');
    view.unmount();
  });

  it.each([
    [{ canInstall: true, reason: null, installDir: '/home/al/vq' }, 'Update', 'Update now'],
    [
      { canInstall: false, reason: 'install_dir_system_wide', installDir: '/opt/vasten-quire' },
      'Update by package manager',
      null,
    ],
  ])('asks whether this copy may update itself (%o)', async (answer, railLabel, installButton) => {
    fake.respond('can_install_updates', { value: answer });
    const view = render(
      <MantineProvider env="test">
        <UpdateRailButton />
      </MantineProvider>,
    );
    await act(() => checkForUpdate());
    const button = screen.getByTestId('app-update-button');
    expect(button.textContent).toBe(railLabel);
    fireEvent.click(button);
    await screen.findByText('Update to version 3.4.0');
    if (installButton) {
      expect(screen.getByText(installButton)).toBeTruthy();
      expect(screen.queryByTestId('update-system-managed-text')).toBeNull();
    } else {
      expect(button.getAttribute('title')).toBe("Updates come from your system's package manager.");
      expect(screen.getByTestId('update-system-managed-text').textContent).toContain(
        "updates come from your system's package manager",
      );
      expect(screen.queryByText('Update now')).toBeNull();
      await act(() => installUpdate());
      expect(fake.callsOf('download_and_install_update')).toHaveLength(0);
    }
    view.unmount();
  });
});
