// A file opened from outside: a second launch hands its paths (absolute and
// relative to its own folder) to the running instance and ends at once; the
// first window takes the files and shows them among its open files.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { App, runDirectly } from '../lib/app.js';
import { OPEN_FILES } from '../lib/openFiles.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

const TINY_PDF = '%PDF-1.4\n%%EOF\n';

scenario('a second launch hands its files to the running window', {}, async (sandbox) => {
  const absolute = path.join(sandbox.root, 'absolute.pdf');
  writeFileSync(absolute, TINY_PDF);
  writeFileSync(path.join(sandbox.workDir, 'relative.pdf'), TINY_PDF);
  const app = await App.launch(sandbox);

  for (const argument of [absolute, 'relative.pdf']) {
    const second = await runDirectly(sandbox, [argument], { cwd: sandbox.workDir });
    assert.deepEqual(
      [second.code, second.signal],
      [0, null],
      `second launch with ${argument}: ${second.output}`,
    );
  }

  const shown = await waitFor('both files in the window', async () => {
    const names = (await app.inPage(OPEN_FILES)).map((file) => [file.name, file.type]);
    return names.length >= 2 ? names : null;
  });
  assert.deepEqual(shown.sort(), [
    ['absolute.pdf', 'application/pdf'],
    ['relative.pdf', 'application/pdf'],
  ]);
});
