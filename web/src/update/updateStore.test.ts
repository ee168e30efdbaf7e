import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { vi } from 'vitest';

import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import {
  checkForUpdate,
  getUpdateState,
  installUpdate,
  resetUpdateStoreForTests,
  startUpdateSchedule,
} from './updateStore';

const OFFER = { value: { version: '3.4.0', currentVersion: '3.3.0', releaseNotes: null } };

describe('update flow', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    vi.useFakeTimers();
    resetUpdateStoreForTests();
    fake = installFakeBridge({
      responses: {
        get_app_version: { value: '3.3.0' },
        check_for_update: OFFER,
        restart_app: { value: null },
      },
    });
  });
  afterEach(() => {
    vi.clearAllTimers();
    vi.useRealTimers();
    removeFakeBridge();
  });

  it('checks first after 15 s, then every 6 hours unless an update is known', async () => {
    fake.respond('check_for_update', { value: null });
    startUpdateSchedule();
    startUpdateSchedule();
    await vi.advanceTimersByTimeAsync(14_999);
    expect(fake.callsOf('check_for_update')).toHaveLength(0);
    expect(getUpdateState().currentVersion).toBe('3.3.0');
    await vi.advanceTimersByTimeAsync(1);
    expect(fake.callsOf('check_for_update')).toHaveLength(1);
    expect(getUpdateState().phase).toBe('upToDate');

    fake.respond('check_for_update', OFFER);
    await vi.advanceTimersByTimeAsync(21_600_000);
    expect(getUpdateState()).toMatchObject({ phase: 'available', version: '3.4.0' });
    await vi.advanceTimersByTimeAsync(21_600_000);
    expect(fake.callsOf('check_for_update')).toHaveLength(2);
  });

  it('treats a failed check as no update', async () => {
    fake.respond('check_for_update', { error: 'offline' });
    await checkForUpdate();
    expect(getUpdateState()).toMatchObject({ phase: 'upToDate', version: null, error: null });
  });

  it('listens before downloading, follows progress and starts one download per click', async () => {
    await checkForUpdate();
    fake.respond('download_and_install_update', { value: null, delayMs: 1_000 });
    const first = installUpdate();
    const second = installUpdate();
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.calls.map((call) => call.cmd).slice(-3)).toEqual([
      'plugin:event|listen',
      'plugin:event|listen',
      'download_and_install_update',
    ]);
    expect(getUpdateState()).toMatchObject({ phase: 'downloading', percent: null });

    fake.emit('update-download-progress', { downloaded: 10, percent: 0 });
    expect(getUpdateState().percent).toBeNull();
    fake.emit('update-download-progress', { downloaded: 496, total: 1000, percent: 49.6 });
    expect(getUpdateState().percent).toBe(50);
    fake.emit('update-download-finished', {});
    expect(getUpdateState()).toMatchObject({ phase: 'installing', percent: 100 });

    await vi.advanceTimersByTimeAsync(1_000);
    await Promise.all([first, second]);
    expect(fake.callsOf('download_and_install_update')).toHaveLength(1);
    expect(fake.callsOf('restart_app')).toHaveLength(1);
    expect(fake.listenerCount('update-download-progress')).toBe(0);
    expect(fake.listenerCount('update-download-finished')).toBe(0);
  });

  it('moves to "failed" with the message and lets the user try again', async () => {
    await checkForUpdate();
    fake.respond('download_and_install_update', { error: 'signature mismatch' });
    await installUpdate();
    expect(getUpdateState()).toMatchObject({
      phase: 'failed',
      error: 'signature mismatch',
      version: '3.4.0',
    });
    expect(fake.listenerCount('update-download-progress')).toBe(0);

    fake.respond('download_and_install_update', { value: null });
    await installUpdate();
    expect(fake.callsOf('download_and_install_update')).toHaveLength(2);
    expect(fake.callsOf('restart_app')).toHaveLength(1);
  });
});
