// @vitest-environment node
import { ESLint } from 'eslint';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';

import { importTable, KNOWN_FOLDERS, topFolders } from './importLayers.mjs';

const WEB_DIR = fileURLToPath(new URL('..', import.meta.url));
const eslint = new ESLint({ cwd: WEB_DIR });

// The first lint loads the configuration with TypeScript's parser: about a second on a
// quiet machine, but over half a minute beside the parallel suite, which then counted
// against whichever case happened to run first. It is loaded once here, on its own limit.
beforeAll(async () => {
  await eslint.lintText('', { filePath: `${WEB_DIR}src/lib/fixture.ts` });
}, 180_000);

async function layerErrors(file: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: `${WEB_DIR}src/${file}` });
  return (result?.messages ?? [])
    .filter(
      (message) => message.ruleId === 'no-restricted-imports' || message.ruleId === 'no-restricted-syntax',
    )
    .map((message) => message.message);
}

describe('the import table, as the linter enforces it', () => {
  it.each([
    [
      'a feature reaching up into the root',
      'viewer/fixture.ts',
      "import { AppFrame } from '../app/AppFrame';",
    ],
    ['a helper reaching into a feature', 'lib/fixture.ts', "import { x } from '../viewer/x';"],
    [
      'a service reaching into a feature',
      'services/workbench/fixture.ts',
      "import { x } from '../../tools/x';",
    ],
    [
      'the platform reaching up into a service',
      'files/model/fixture.ts',
      "import { x } from '../../services/x';",
    ],
    [
      'a feature importing one the table does not name',
      'docs/fixture.ts',
      "import { x } from '../viewer/x';",
    ],
    ['a re-export of a forbidden module', 'update/fixture.ts', "export { x } from '../picker/x';"],
    [
      'a lazy import of a forbidden module',
      'settings/fixture.ts',
      "const page = import('../app/FrameContent');",
    ],
    ['a test mock of a forbidden module', 'ui/fixture.test.ts', "vi.mock('../files/x');"],
  ])('refuses %s', async (_, file, code) => {
    expect(await layerErrors(file, code)).not.toEqual([]);
  });

  it.each([
    [
      'a feature importing the services, platform and helpers',
      'viewer/fixture.ts',
      "import '../services/x';\nimport '../files/x';\nimport '../lib/x';",
    ],
    ['a named crossing between features', 'tools/x/fixture.ts', "import { x } from '../../viewer/x';"],
    [
      'a nested folder that shares a top-level name',
      'files/model/fixture.ts',
      "import { x } from '../ui/x';",
    ],
    ['the root mounting a feature', 'app/fixture.ts', "import { x } from '../viewer/x';"],
    [
      'a named single-file exception',
      'boot/closeGuard.test.ts',
      "import { x } from '../files/store/pendingWrites';",
    ],
  ])('allows %s', async (_, file, code) => {
    expect(await layerErrors(file, code)).toEqual([]);
  });

  it('names every top-level source folder, so a new one gets a row before it gets imports', () => {
    const folders = topFolders(`${WEB_DIR}src`);
    expect(folders.filter((folder) => !KNOWN_FOLDERS.includes(folder))).toEqual([]);
  });
});

describe('the import table in the README', () => {
  it('matches the rules the linter enforces', () => {
    const readme = readFileSync(`${WEB_DIR}README.md`, 'utf8');
    const shown = /<!-- import table: start -->\n([\s\S]*)\n<!-- import table: end -->/.exec(readme)?.[1];
    // Prettier pads the table's cells; the content is what must agree.
    const cells = (table: string) =>
      table
        .trim()
        .replace(/ *\| */g, '|')
        .replace(/-{3,}/g, '---');
    expect(cells(shown ?? ''), 'print it again with `node scripts/importReport.mjs --table`').toBe(
      cells(importTable()),
    );
  });
});
