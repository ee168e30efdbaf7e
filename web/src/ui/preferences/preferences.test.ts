import { afterEach, describe, expect, it, vi } from 'vitest';

import { PREFERENCES_KEY, PreferenceService } from './preferences';

describe('preferences', () => {
  afterEach(() => {
    window.localStorage.clear();
    vi.restoreAllMocks();
  });

  it('reads stored over server defaults over built-in defaults', () => {
    const service = new PreferenceService();
    service.setServerDefaults({ hideUnavailableTools: true, hideUnavailableConversions: true });
    window.localStorage.setItem(
      PREFERENCES_KEY,
      JSON.stringify({ hideUnavailableConversions: false, theme: 'dark' }),
    );
    expect(service.getPreference('hideUnavailableTools')).toBe(true);
    expect(service.getPreference('hideUnavailableConversions')).toBe(false);
    expect(service.getPreference('autoUnzipFileLimit')).toBe(4);
    expect(service.getAllPreferences()).toMatchObject({ theme: 'dark', hideUnavailableTools: true });

    service.setPreference('autoUnzip', false);
    expect(JSON.parse(window.localStorage.getItem(PREFERENCES_KEY) ?? '')).toEqual({
      hideUnavailableConversions: false,
      theme: 'dark',
      autoUnzip: false,
    });
  });

  it('falls back to the defaults for unreadable stored preferences', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    window.localStorage.setItem(PREFERENCES_KEY, '{broken');
    expect(new PreferenceService().getPreference('theme')).toBe('system');
  });
});
