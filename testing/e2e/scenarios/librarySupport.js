// Shared by the library's real-window scenarios: the started app with a fixture
// PDF handed over by a second launch, as a file manager's "Open with" does.
import assert from 'node:assert/strict';
import { copyFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { App, runDirectly } from '../lib/app.js';
import { waitFor } from '../lib/wait.js';

const FIXTURES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'fixtures', 'pdf');

export async function launchWithHandedOver(sandbox, fileName) {
  const pdfs = readdirSync(FIXTURES).filter((name) => name.endsWith('.pdf'));
  const document = path.join(sandbox.root, fileName);
  copyFileSync(path.join(FIXTURES, pdfs[0]), document);
  const app = await App.launch(sandbox);
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  const second = await runDirectly(sandbox, [document]);
  assert.equal(second.code, 0, second.output);
  return app;
}
