import { currentWindowLabel, invokeCommand } from './bridge';

export type DesktopOs = 'macos' | 'windows' | 'linux' | 'unknown';

const KNOWN_OS: readonly DesktopOs[] = ['macos', 'windows', 'linux'];

let desktopOs: Promise<DesktopOs> | null = null;

/** The shell's platform, asked once per page load; any failure counts as "unknown". */
export function getDesktopOs(): Promise<DesktopOs> {
  desktopOs ??= invokeCommand<string>('get_desktop_os').then(
    (answer) => (KNOWN_OS.includes(answer as DesktopOs) ? (answer as DesktopOs) : 'unknown'),
    () => 'unknown' as const,
  );
  return desktopOs;
}

/** Forgets the kept platform answer (tests load the "page" more than once). */
export function resetDesktopOsForTests(): void {
  desktopOs = null;
}

/** A first guess from the user agent, used until the shell has answered. */
export function guessDesktopOs(userAgent: string): DesktopOs {
  if (userAgent.includes('Macintosh') || userAgent.includes('Mac OS X')) return 'macos';
  if (userAgent.includes('Windows')) return 'windows';
  if (userAgent.includes('Linux')) return 'linux';
  return 'unknown';
}

const SAFE_PROTOCOLS = new Set(['http:', 'https:', 'mailto:']);

/**
 * The normalised address when the link may leave the application, else null. The
 * address is judged as the browser's URL parser reads it, with nothing trimmed first:
 * an anchor or the shell is then given exactly what was judged. A relative address
 * (a bare word, "//host", a no-break space or line separator before the scheme) leads
 * into the application itself, never to the web, whatever the page's own scheme.
 */
export function safeExternalUrl(url: string, base: string = window.location.href): string | null {
  let absolute: URL;
  let resolved: URL;
  try {
    absolute = new URL(url);
    resolved = new URL(url, base);
  } catch {
    return null;
  }
  // "https:path" on an https page is relative to that page: read the same both ways or not at all.
  if (absolute.href !== resolved.href) return null;
  return SAFE_PROTOCOLS.has(resolved.protocol) ? resolved.href : null;
}

/**
 * Opens a link in the system's handler. Only web and mail links may leave the
 * application: anything else could run code or open local files.
 */
export async function openExternalTab(url: string): Promise<void> {
  const safe = safeExternalUrl(url);
  if (safe === null) {
    console.warn('[openExternalTab] Refused to open unsafe URL:', url);
    return;
  }
  await invokeCommand('plugin:shell|open', { path: safe });
}

export function canOpenInNewWindow(): boolean {
  return true;
}

export async function openInNewWindow(file: { id: string }): Promise<void> {
  try {
    await invokeCommand<string>('open_files_in_new_window', { fileIds: [file.id] });
  } catch (error) {
    console.error('[native] could not open a new window', error);
  }
}

export function ownWindowCommand(name: string): Promise<unknown> {
  return invokeCommand(name, { label: currentWindowLabel() });
}
