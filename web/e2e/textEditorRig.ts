import { afterAll, beforeAll, vi } from 'vitest';

import { startToolRig, type ToolRig } from './support/toolRig';

/**
 * One stand-in and browser for a text editor spec file, started before its tests and
 * closed after them; answers the running rig.
 */
export function editorToolRig(): () => ToolRig {
  let rig: ToolRig | undefined;
  beforeAll(async () => {
    rig = await startToolRig();
  });
  afterAll(async () => {
    await rig?.close();
  });
  // A loaded machine makes a fresh browser context slow to start: generous time per test, no fixed waits.
  vi.setConfig({ testTimeout: 120_000 });
  return () => {
    if (!rig) throw new Error('The tool rig has not started');
    return rig;
  };
}
