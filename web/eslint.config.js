import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import { readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import tseslint from 'typescript-eslint';

import { FILE_EXCEPTIONS, importAllowed, topFolders } from './scripts/importLayers.mjs';

const SOURCE_DIR = fileURLToPath(new URL('./src', import.meta.url));
const FOLDERS = topFolders(SOURCE_DIR);
// Each depth of folder needs its own rule (see below), so the rules go as deep as any file sits.
const MAX_DEPTH = Math.max(
  ...readdirSync(SOURCE_DIR, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => entry.parentPath.slice(SOURCE_DIR.length).split('/').length - 1),
);

function restrictions(folder, depth, file) {
  const forbidden = FOLDERS.filter((target) => !importAllowed(folder, target, file));
  if (forbidden.length === 0) return null;
  // A relative import reaches a top-level folder after exactly `depth` steps up; fewer
  // stay inside the importing folder, so a nested folder sharing a top-level name is safe.
  const up = (step) => `^(?:\\.\\.${step}){${depth}}`;
  const message = (target) =>
    `${folder}/ may not import from ${target}/: see the import table in web/README.md.`;
  const anyForbidden = `${up('\\x2F')}(?:${forbidden.join('|')})(?:\\x2F|$)`;
  const syntaxMessage = `${folder}/ may only load folders its import table allows: see web/README.md.`;
  return {
    'no-restricted-imports': [
      'error',
      {
        patterns: forbidden.map((target) => ({
          regex: `${up('/')}${target}(?:/|$)`,
          message: message(target),
        })),
      },
    ],
    // Lazy imports and test mocks name modules too.
    'no-restricted-syntax': [
      'error',
      { selector: `ImportExpression > Literal[value=/${anyForbidden}/]`, message: syntaxMessage },
      {
        selector: `CallExpression[callee.object.name="vi"] > Literal[value=/${anyForbidden}/]`,
        message: syntaxMessage,
      },
    ],
  };
}

function layerRules() {
  const configs = [];
  for (const folder of FOLDERS) {
    for (let depth = 1; depth <= MAX_DEPTH; depth += 1) {
      const rules = restrictions(folder, depth, null);
      const files = [`src/${folder}/${'*/'.repeat(depth - 1)}*.{ts,tsx}`];
      if (rules) configs.push({ files, rules });
    }
  }
  for (const { file } of FILE_EXCEPTIONS) {
    const [folder] = file.split('/');
    const rules = restrictions(folder, file.split('/').length - 1, file) ?? {
      'no-restricted-imports': 'off',
      'no-restricted-syntax': 'off',
    };
    configs.push({ files: [`src/${file}`], rules });
  }
  return configs;
}

export default tseslint.config(
  { ignores: ['dist', 'dist-e2e', 'dist-webkit', 'node_modules'] },
  {
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    files: ['**/*.{ts,tsx}'],
    languageOptions: { ecmaVersion: 2022, globals: globals.browser },
    plugins: { 'react-hooks': reactHooks },
    rules: { ...reactHooks.configs.recommended.rules },
  },
  ...layerRules(),
);
