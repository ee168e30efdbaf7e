#!/usr/bin/env node
// Counts the imports that cross top-level folders of a source tree: how many go upward
// (to a higher layer) and how many go from one feature into another.
// `node web/scripts/importReport.mjs [sourceDir]`; an older tree's `frame/` counts as the root.
// `node web/scripts/importReport.mjs --table` prints the import table for web/README.md.
import { existsSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { FEATURES, importAllowed, importTable } from './importLayers.mjs';
import { listSourceFiles, readSpecifiers, resolveSpecifier } from './sourceImports.mjs';

if (process.argv.includes('--table')) {
  console.log(importTable());
  process.exit(0);
}

const sourceDir = path.resolve(process.argv[2] ?? fileURLToPath(new URL('../src', import.meta.url)));
const PLATFORM = ['boot', 'i18n', 'ui', 'server', 'engines', 'files'];
const OLD_FEATURES = ['serverStorage'];

function rank(folder) {
  if (folder === 'lib') return 0;
  if (PLATFORM.includes(folder)) return 1 + PLATFORM.indexOf(folder) / PLATFORM.length;
  if (folder === 'services') return 2;
  if (FEATURES.includes(folder) || OLD_FEATURES.includes(folder)) return 3;
  if (folder === 'app' || folder === 'frame') return 4;
  return null;
}

const isFile = (candidate) => existsSync(candidate) && statSync(candidate).isFile();
const counts = { crossing: 0, upward: 0, crossFeature: 0, allowedCrossFeature: 0 };
for (const file of listSourceFiles(sourceDir)) {
  const from = path.relative(sourceDir, file).split(path.sep);
  if (from.length < 2 || from[0] === 'testing') continue;
  for (const { specifier } of readSpecifiers(file).specifiers) {
    const target = resolveSpecifier(file, specifier, isFile);
    if (!target) continue;
    const to = path.relative(sourceDir, target).split(path.sep);
    if (to[0] === '..' || to.length < 2 || to[0] === from[0] || to[0] === 'testing') continue;
    counts.crossing += 1;
    const [fromRank, toRank] = [rank(from[0]), rank(to[0])];
    if (fromRank !== null && toRank !== null && toRank > fromRank) counts.upward += 1;
    if (fromRank === 3 && toRank === 3) {
      counts.crossFeature += 1;
      if (importAllowed(from[0], to[0], null)) counts.allowedCrossFeature += 1;
    }
  }
}
console.log(
  `${counts.crossing} imports cross top-level folders: ${counts.upward} upward, ` +
    `${counts.crossFeature} from one feature into another (${counts.allowedCrossFeature} of them on the exception list)`,
);
