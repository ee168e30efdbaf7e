// Checks the translation files beside the page against the code's English texts:
// node scripts/checkTranslations.mjs  (exit status 1 on a fault; missing keys only warn)
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { checkLanguageFolders } from './translationCheck.mjs';
import { collectTranslations } from './translations.mjs';

const SOURCE_DIR = fileURLToPath(new URL('../src', import.meta.url));
const LOCALES_DIR = fileURLToPath(new URL('../public/locales', import.meta.url));
const LANGUAGES_FILE = fileURLToPath(new URL('../src/i18n/languages.ts', import.meta.url));
// The unused Tibetan file ships beside the table's languages without being offered.
const UNOFFERED = ['bo-CN'];

const tableCodes = [...readFileSync(LANGUAGES_FILE, 'utf8').matchAll(/code: '([^']+)'/g)].map((m) => m[1]);
if (tableCodes.length === 0) {
  console.error(`No language codes found in ${LANGUAGES_FILE}`);
  process.exit(1);
}
const { entries, problems } = collectTranslations(SOURCE_DIR);
if (problems.length > 0) {
  console.error(`English texts are incomplete:\n${problems.join('\n')}`);
  process.exit(1);
}
const { errors, warnings } = checkLanguageFolders({
  localesDir: LOCALES_DIR,
  reference: entries,
  codes: [...tableCodes, ...UNOFFERED],
  readFolder: (dir) =>
    existsSync(dir)
      ? readdirSync(dir, { withFileTypes: true })
          .filter((entry) => entry.isDirectory())
          .map((entry) => entry.name)
      : [],
  readFile: (file) => (existsSync(file) ? readFileSync(file, 'utf8') : null),
});
for (const warning of warnings) console.warn(`warning: ${warning}`);
for (const error of errors) console.error(`error: ${error}`);
console.log(
  `${tableCodes.length + UNOFFERED.length - 1} translation files checked against ${entries.size} English texts: ` +
    `${errors.length} faults, ${warnings.length} warnings`,
);
process.exit(errors.length > 0 ? 1 : 0);
