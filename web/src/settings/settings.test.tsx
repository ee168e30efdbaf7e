import { fireEvent, render, screen } from '@testing-library/react';
import { MantineProvider } from '@mantine/core';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { AutoUnzipLimitField } from './AutoUnzipLimitField';
import { normaliseAutoUnzipLimit } from './autoUnzipLimit';
import { rememberSettingsOrigin, takeSettingsOrigin } from './settingsOrigin';
import { resolveSettingsSection, sectionNameOf } from './settingsSections';

// Rendering with the whole provider tree is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

describe('settings addresses', () => {
  it.each([
    ['/settings/general', '', { kind: 'show', section: 'general' }],
    ['/settings/about', 'legal', { kind: 'show', section: 'about' }],
    ['/settings/hotkeys', '', { kind: 'redirect', section: 'general', hash: 'hotkeys' }],
    ['/settings/account', '', { kind: 'redirect', section: 'general', hash: 'account' }],
    ['/settings/legal', '', { kind: 'redirect', section: 'about', hash: 'legal' }],
    ['/settings/help', '', { kind: 'redirect', section: 'about', hash: 'help' }],
    [
      '/settings/frontendThirdPartyLicenses',
      '',
      { kind: 'redirect', section: 'about', hash: 'frontendThirdPartyLicenses' },
    ],
    [
      '/settings/backendThirdPartyLicenses',
      '',
      { kind: 'redirect', section: 'about', hash: 'backendThirdPartyLicenses' },
    ],
    ['/settings', 'downloads', { kind: 'redirect', section: 'general', hash: 'downloads' }],
    ['/settings/nonsense', '', { kind: 'redirect', section: 'general', hash: null }],
    ['/settings/toString', '', { kind: 'redirect', section: 'general', hash: null }],
  ])('%s#%s', (path, hash, target) => {
    expect(resolveSettingsSection(sectionNameOf(path), hash)).toEqual(target);
  });
});

describe('auto-unzip limit', () => {
  it.each([
    [0, 4],
    [250, 4],
    ['', 4],
    ['abc', 4],
    ['2.5', 4],
    [7, 7],
    ['100', 100],
  ])('%j becomes %d', (typed, stored) => expect(normaliseAutoUnzipLimit(typed)).toBe(stored));

  it.each([
    ['0', 4],
    ['250', 4],
    ['', 4],
    ['7', 7],
  ])('typing %j and leaving the field stores %d', (typed, stored) => {
    const commit = vi.fn();
    const view = render(
      <MantineProvider>
        <AutoUnzipLimitField value={4} disabled={false} onCommit={commit} />
      </MantineProvider>,
    );
    const field = screen.getByLabelText(
      'Unpack only ZIP files with up to this many files',
    ) as HTMLInputElement;
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.blur(field);
    expect(commit).toHaveBeenCalledWith(stored);
    expect(field.value).toBe(String(stored));
    view.unmount();
  });
});

describe('return path of the settings', () => {
  beforeEach(() => sessionStorage.clear());

  it('is read once, then the start is the way back', () => {
    rememberSettingsOrigin('/compress?x=1');
    expect(takeSettingsOrigin()).toBe('/compress?x=1');
    expect(takeSettingsOrigin()).toBe('/');
  });

  it('never keeps the settings themselves or another site', () => {
    rememberSettingsOrigin('/settings/about');
    expect(takeSettingsOrigin()).toBe('/');
    sessionStorage.setItem('tarnwell.settingsOrigin', '//evil.example/');
    expect(takeSettingsOrigin()).toBe('/');
  });
});

describe('about', () => {
  it('shows the running version, and a Legal block only for the documents the configuration names', async () => {
    const { renderInFrame } = await import('../testing/frameHarness');
    const updates = await import('../update/updateStore');
    vi.spyOn(updates, 'useUpdateState').mockReturnValue({
      ...updates.getUpdateState(),
      currentVersion: '3.3.0',
    });
    const { AboutSection } = await import('./AboutSection');
    const bare = renderInFrame(<AboutSection anchor="" />);
    expect(await screen.findByText('Version 3.3.0')).toBeTruthy();
    expect(screen.queryByText('Legal')).toBeNull();
    expect(screen.getByText('App component licenses')).toBeTruthy();
    expect(screen.getByText('PDF server component licenses')).toBeTruthy();
    bare.unmount();
    const named = renderInFrame(<AboutSection anchor="" />, {
      config: { privacyPolicy: 'https://example.com/privacy' },
    });
    expect(await screen.findByText('Legal')).toBeTruthy();
    expect(screen.getByText('Privacy Policy').closest('a')?.getAttribute('href')).toBe(
      'https://example.com/privacy',
    );
    named.unmount();
  });
});
