// The desktop's handler for web addresses, replaced by a recorder: every address the
// shell hands to the desktop is written to a file the scenario reads.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

/**
 * Installs the recorder for the given URI schemes in the scenario's XDG folders (before
 * the launch); answers a function that reads the addresses opened so far, in order. Its
 * `cacheFolders()` reads the cache folder each handler was started with.
 */
export function recordOpenedAddresses(sandbox, schemes = ['https', 'http', 'javascript']) {
  const opened = path.join(sandbox.root, 'opened.txt');
  const caches = path.join(sandbox.root, 'opened-cache-folders.txt');
  const recorder = path.join(sandbox.root, 'record-url.sh');
  writeFileSync(
    recorder,
    `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\nprintf '%s\\n' "\${XDG_CACHE_HOME-unset}" >> '${caches}'\n`,
    { mode: 0o755 },
  );
  const env = sandbox.env();
  const types = schemes.map((scheme) => `x-scheme-handler/${scheme}`);
  mkdirSync(path.join(env.XDG_DATA_HOME, 'applications'), { recursive: true });
  writeFileSync(
    path.join(env.XDG_DATA_HOME, 'applications', 'vq-recorder.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${recorder} %u\nMimeType=${types.join(';')};\n`,
  );
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(
    path.join(env.XDG_CONFIG_HOME, 'mimeapps.list'),
    `[Default Applications]\n${types.map((type) => `${type}=vq-recorder.desktop\n`).join('')}`,
  );
  const lines = (file) => (existsSync(file) ? readFileSync(file, 'utf8').trim().split('\n') : []);
  return Object.assign(() => lines(opened), { cacheFolders: () => lines(caches) });
}
