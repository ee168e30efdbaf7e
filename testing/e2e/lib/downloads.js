// The application started with the user's download folder set, once its server answers.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { App } from './app.js';
import { waitFor } from './wait.js';

/**
 * Launches the application saving downloads to ~/Downloads (with `App.launch`'s
 * options, such as the stand-in's environment); answers it and that folder.
 */
export async function launchWithDownloads(sandbox, options = {}) {
  const downloads = path.join(sandbox.home, 'Downloads');
  mkdirSync(downloads, { recursive: true });
  writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  const app = await App.launch(sandbox, options);
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  return { app, downloads };
}
