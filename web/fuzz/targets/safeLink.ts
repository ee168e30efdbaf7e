import { safeExternalUrl } from '../../src/boot/desktop';
import { decode, encode, expectThat, type FuzzTarget } from '../target';

const ADDRESSES = [
  'https://example.org/a?b=c#d',
  'http://example.org',
  'mailto:a@example.org?subject=Hi',
  'javascript:alert(1)',
  'JaVaScRiPt:alert(1)',
  'java\tscript:alert(1)',
  ' https://example.org',
  '\u00a0https://example.org',
  '\u2028https://example.org',
  'file:///etc/passwd',
  'data:text/html,<script>',
  '//example.org/x',
  'other.html',
  'example',
  'https:example.org',
  'http://[::1]/',
];

/** The page the desktop application shows, and the one a browser shows in development. */
const BASES = ['tauri://localhost/viewer', 'http://localhost:5173/'];
const SAFE = new Set(['http:', 'https:', 'mailto:']);

/** Whether the address is absolute. URL.canParse is not asked: it can disagree with the constructor. */
function parsesAlone(address: string): boolean {
  try {
    new URL(address);
    return true;
  } catch {
    return false;
  }
}

export const safeLink: FuzzTarget = {
  name: 'safe-link',
  maxLength: 4 * 1024,
  tokens: [
    '\u2028',
    '\u2029',
    '\u00a0',
    '\ufeff',
    '\u0000',
    '\t',
    '\n',
    ' ',
    ':',
    '//',
    '/',
    '\\',
    '%',
    '%0a',
    'javascript:',
    'https:',
    'mailto:',
    'tauri:',
    '@',
    '#',
    '?',
    '.',
    '[',
    ']',
  ],
  async seeds() {
    return ADDRESSES.map(encode);
  },
  run(input) {
    const address = decode(input);
    for (const base of BASES) {
      const safe = safeExternalUrl(address, base);
      if (safe === null) continue;
      const parsed = new URL(safe);
      expectThat(SAFE.has(parsed.protocol), `let through a ${parsed.protocol} address`);
      expectThat(parsed.href === safe, 'the address let through reads the same when parsed again');
      // What an anchor or the shell is given is what the browser makes of the address itself.
      expectThat(new URL(address, base).href === safe, 'the address let through is where the link leads');
      expectThat(parsesAlone(address), 'a relative address leads into the application, never out');
    }
  },
};
