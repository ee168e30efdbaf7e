// Provisioning failure: an unusable machine-wide provisioning file stops the
// start-up with an error box; once it is closed the application exits with
// status 1 and no server was started.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { runDirectly } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';

scenario(
  'an unusable machine-wide provisioning file ends the start-up',
  {},
  async (sandbox) => {
    mkdirSync(sandbox.machineProductDir, { recursive: true });
    const file = path.join(sandbox.machineProductDir, 'tarnwell-provisioning.json');
    writeFileSync(file, '{ "connection": ');

    // The dialog plugin's test seam closes the box as a user would.
    const run = await runDirectly(sandbox, [], { env: { VQ_TEST_AUTO_CLOSE_DIALOGS_MS: '2000' } });

    assert.deepEqual([run.code, run.signal], [1, null], run.output);
    const log = sandbox.shellLog();
    assert.ok(log[0].startsWith('🚀'), log.join('\n'));
    const failure = log.filter((line) => line.startsWith('⚠️ Failed to apply provisioning file: '));
    assert.equal(failure.length, 1, log.join('\n'));
    assert.ok(failure[0].includes(file), 'the log names the unusable file');
    assert.ok(!log.includes('🔍 DEBUG: Setup completed'));
    assert.equal(existsSync(sandbox.standinDumpFile), false, 'no server was started');
  },
);
