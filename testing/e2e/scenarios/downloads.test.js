// Downloads: a file the page downloads lands in the user's download folder
// under a free name; an existing file of that name is never replaced.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

// A data: link with the download attribute, as the front end's download helper
// hands bytes over in the shell (WebKit refuses blob: links from the app's local scheme).
const DOWNLOAD = `
  const [name, text] = args;
  const link = document.createElement('a');
  link.href = 'data:application/pdf;base64,' + btoa(text);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();`;

scenario('two downloads next to an existing report.pdf take free names', {}, async (sandbox) => {
  const downloads = path.join(sandbox.home, 'Downloads');
  mkdirSync(downloads, { recursive: true });
  writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  writeFileSync(path.join(downloads, 'report.pdf'), 'the original report');

  const app = await App.launch(sandbox);
  await app.inPage(DOWNLOAD, 'report.pdf', '%PDF-1.7 first result');
  await waitFor('the first download to land', () => existsSync(path.join(downloads, 'report (1).pdf')));
  await app.inPage(DOWNLOAD, 'report.pdf', '%PDF-1.7 second result');
  await waitFor('the second download to land', () => existsSync(path.join(downloads, 'report (2).pdf')));

  assert.equal(readFileSync(path.join(downloads, 'report.pdf'), 'utf8'), 'the original report');
  assert.equal(readFileSync(path.join(downloads, 'report (1).pdf'), 'utf8'), '%PDF-1.7 first result');
  assert.equal(readFileSync(path.join(downloads, 'report (2).pdf'), 'utf8'), '%PDF-1.7 second result');
  await waitFor('no temporary file to be left', () => readdirSync(downloads).length === 3);
  assert.deepEqual(readdirSync(downloads).sort(), ['report (1).pdf', 'report (2).pdf', 'report.pdf']);
});
