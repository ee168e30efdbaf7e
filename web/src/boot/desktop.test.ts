import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import {
  getDesktopOs,
  guessDesktopOs,
  openExternalTab,
  openInNewWindow,
  resetDesktopOsForTests,
  safeExternalUrl,
} from './desktop';

describe('desktop seams', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
    resetDesktopOsForTests();
  });
  afterEach(() => {
    removeFakeBridge();
    vi.restoreAllMocks();
  });

  it.each([
    ['https://example.org/a b', 'https://example.org/a%20b'],
    ['  HTTPS://Example.org  ', 'https://example.org/'],
    ['mailto:help@example.org', 'mailto:help@example.org'],
    ['http://127.0.0.1:8080/x', 'http://127.0.0.1:8080/x'],
    ['javascript:alert(1)', null],
    [' JavaScript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['data:text/html,hi', null],
    ['', null],
    ['   ', null],
    ['http://[broken', null],
  ])('external link %j opens as %j', async (input, expected) => {
    expect(safeExternalUrl(input, 'tauri://localhost/')).toBe(expected);
  });

  // The address is judged as the browser's URL parser reads it: what that parser keeps
  // (a no-break space or line separator before the scheme) makes the address relative,
  // and a relative address leads into the application, whatever the page's own scheme.
  it.each([
    ['\u00a0https://example.org', 'tauri://localhost/', null],
    ['\u2028https://example.org', 'tauri://localhost/', null],
    ['\ufeffhttps://example.org', 'http://localhost:5173/', null],
    ['example', 'http://localhost:5173/', null],
    ['//example.org/x', 'http://localhost:5173/', null],
    ['https:example.org', 'https://localhost/app/', null],
    ['\u0000 https://example.org/a\tb\n', 'tauri://localhost/', 'https://example.org/ab'],
  ])('address %j on a page at %s opens as %j', (input, base, expected) => {
    expect(safeExternalUrl(input, base)).toBe(expected);
  });

  it('only lets safe links reach the shell', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    fake.respond('plugin:shell|open', { value: null });
    await openExternalTab('javascript:alert(1)');
    await openExternalTab('');
    expect(fake.callsOf('plugin:shell|open')).toHaveLength(0);
    expect(warn).toHaveBeenCalledWith('[openExternalTab] Refused to open unsafe URL:', 'javascript:alert(1)');
    await openExternalTab('https://example.org');
    expect(fake.callsOf('plugin:shell|open')[0]?.args).toEqual({ path: 'https://example.org/' });
  });

  it('asks the platform once and falls back to "unknown"', async () => {
    fake.respond('get_desktop_os', { value: 'windows' });
    expect(await getDesktopOs()).toBe('windows');
    expect(await getDesktopOs()).toBe('windows');
    expect(fake.callsOf('get_desktop_os')).toHaveLength(1);

    resetDesktopOsForTests();
    fake.respond('get_desktop_os', { error: 'boom' });
    expect(await getDesktopOs()).toBe('unknown');
  });

  it.each([
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', 'macos'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'windows'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'linux'],
    ['Something else', 'unknown'],
  ])('guesses the platform of %j as %s', (agent, os) => {
    expect(guessDesktopOs(agent)).toBe(os);
  });

  it('opens a file in a new window and only logs a failure', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    fake.respond('open_files_in_new_window', { value: 'main-2' });
    await openInNewWindow({ id: 'f1' });
    expect(fake.callsOf('open_files_in_new_window')[0]?.args).toEqual({ fileIds: ['f1'] });
    fake.respond('open_files_in_new_window', { error: 'no' });
    await expect(openInNewWindow({ id: 'f2' })).resolves.toBeUndefined();
    expect(error).toHaveBeenCalledWith('[native] could not open a new window', 'no');
  });
});
