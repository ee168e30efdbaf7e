#!/usr/bin/env node
// Moves front-end modules into their layer folders and rewrites every relative import
// that names them. Safe to run again: moves already made are skipped, and an import
// left pointing at an old place (say, from a branch merged after the move) is pointed
// at the new one. Run from anywhere: `node web/scripts/moveModules.mjs [--dry-run]`.
import { execFileSync } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  rmdirSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { listSourceFiles, readSpecifiers } from './sourceImports.mjs';

const WEB = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const SRC = path.join(WEB, 'src');
const REPO = path.resolve(WEB, '..');

// Old place → new place, under web/src. The first entry that matches a path wins, so a
// file or sub-folder is listed before the folder that holds it.
export const MOVES = [
  // General helpers, free of any feature.
  ['server/readBlob.ts', 'lib/readBlob.ts'],
  ['server/contentDisposition.ts', 'lib/contentDisposition.ts'],
  ['server/contentDisposition.test.ts', 'lib/contentDisposition.test.ts'],
  ['tools/run/downloadFile.ts', 'lib/downloadFile.ts'],
  ['tools/run/downloadFile.test.ts', 'lib/downloadFile.test.ts'],
  ['files/model/copyFilePart.ts', 'lib/copyFilePart.ts'],
  ['engines/encryptMarker.ts', 'lib/encryptMarker.ts'],
  ['engines/encryptMarker.test.ts', 'lib/encryptMarker.test.ts'],
  ['files/archives/mimeTypes.ts', 'lib/mimeTypes.ts'],
  ['library/formatFileSize.ts', 'lib/formatFileSize.ts'],
  // The platform, each folder below those it uses.
  ['boot/HandedOverFiles.tsx', 'files/HandedOverFiles.tsx'],
  ['boot/HandedOverFiles.test.tsx', 'files/HandedOverFiles.test.tsx'],
  // Services the features build on.
  ['frame/navigation', 'services/navigation'],
  ['frame/toolWorkflow', 'services/toolWorkflow'],
  ['tools/framework/flow/flowSelection.ts', 'services/toolWorkflow/flowSelection.ts'],
  ['tools/framework/parameterRequests.ts', 'services/toolWorkflow/parameterRequests.ts'],
  ['frame/seams', 'services/seams'],
  ['frame/main/WorkbenchBarProvider.tsx', 'services/workbench/WorkbenchBarProvider.tsx'],
  ['frame/main/workbenchViews.ts', 'services/workbench/workbenchViews.ts'],
  ['frame/main/FileSidebarSlot.tsx', 'services/workbench/FileSidebarSlot.tsx'],
  ['frame/main/useFrameCommands.ts', 'services/workbench/useFrameCommands.ts'],
  ['frame/main/automaticWorkbench.ts', 'services/workbench/automaticWorkbench.ts'],
  ['frame/main/automaticWorkbench.test.ts', 'services/workbench/automaticWorkbench.test.ts'],
  ['frame/rail/railReasons.ts', 'services/rail/railReasons.ts'],
  ['frame/rail/useRailReasons.ts', 'services/rail/useRailReasons.ts'],
  ['frame/rail/brandMark.ts', 'services/rail/brandMark.ts'],
  ['tools/registry/toolIds.ts', 'services/toolRegistry/toolIds.ts'],
  ['tools/registry/types.ts', 'services/toolRegistry/types.ts'],
  ['tools/registry/toolRegistryContext.ts', 'services/toolRegistry/toolRegistryContext.ts'],
  ['tools/registry/toolPaths.ts', 'services/toolRegistry/toolPaths.ts'],
  ['tools/registry/availability.ts', 'services/toolRegistry/availability.ts'],
  ['tools/registry/subcategories.ts', 'services/toolRegistry/subcategories.ts'],
  // Shared widgets.
  ['frame/shared', 'ui/shared'],
  ['frame/LoadingView.tsx', 'ui/LoadingView.tsx'],
  // The server's storage is the library's back half.
  ['serverStorage', 'library/serverStorage'],
  // A check of the rail's buttons against the viewer bar's belongs with the rail.
  ['viewer/workbench/ViewerBar.test.tsx', 'app/rail/ReaderRail.test.tsx'],
  // What is left of the frame is the root that mounts everything.
  ['frame', 'app'],
  // Pointer events for jsdom serve every layer's tests.
  ['viewer/ruler/testing/pointerEvents.ts', 'testing/pointerEvents.ts'],
];

// Everything that imports the front end's sources by relative path.
const CODE_ROOTS = [SRC, path.join(WEB, 'e2e'), path.join(WEB, 'fuzz'), path.join(REPO, 'bench')];
// Build configuration names a few sources by path string.
const CONFIG_FILES = [
  'vite.config.ts',
  'vite.e2e.config.ts',
  'vitest.e2e.config.ts',
  'vitest.bench.config.ts',
].map((name) => path.join(WEB, name));
const RESOLVE_SUFFIXES = ['', '.ts', '.tsx', '.d.ts', '.mts', '.mjs', '.js', '/index.ts', '/index.tsx'];

const dryRun = process.argv.includes('--dry-run');
const isFile = (candidate) => existsSync(candidate) && statSync(candidate).isFile();

function mapPath(absolute) {
  const relative = path.relative(SRC, absolute).split(path.sep).join('/');
  if (relative.startsWith('..')) return absolute;
  for (const [from, to] of MOVES) {
    if (relative === from) return path.join(SRC, to);
    if (relative.startsWith(`${from}/`)) return path.join(SRC, to, relative.slice(from.length + 1));
  }
  return absolute;
}

/** Where a moved file used to sit, or null: its imports may still be written from there. */
function formerPlace(absolute) {
  const relative = path.relative(SRC, absolute).split(path.sep).join('/');
  for (const [from, to] of MOVES) {
    if (relative === to) return path.join(SRC, from);
    if (relative.startsWith(`${to}/`)) return path.join(SRC, from, relative.slice(to.length + 1));
  }
  return null;
}

function filesUnder(absolute) {
  if (isFile(absolute)) return [absolute];
  if (!existsSync(absolute)) return [];
  return readdirSync(absolute, { withFileTypes: true }).flatMap((entry) =>
    filesUnder(path.join(absolute, entry.name)),
  );
}

/** Finds the file a specifier means, before the move, and the suffix it left implicit. */
function resolveTarget(fromFile, specifier) {
  const bare = specifier.replace(/\?.*$/, '');
  const query = specifier.slice(bare.length);
  const resolveFrom = (home) => {
    const base = path.resolve(path.dirname(home), bare);
    for (const suffix of RESOLVE_SUFFIXES) {
      if (isFile(base + suffix)) return { target: base + suffix, suffix, query };
    }
    // An import still naming a place already moved away from.
    for (const suffix of RESOLVE_SUFFIXES) {
      const moved = mapPath(base + suffix);
      if (moved !== base + suffix && isFile(moved)) return { target: base + suffix, suffix, query };
    }
    return null;
  };
  // A file a merge carried to its new place may still import as if from its old one.
  const former = formerPlace(fromFile);
  return resolveFrom(fromFile) ?? (former ? resolveFrom(former) : null);
}

function relativeSpecifier(fromFile, target, suffix, query) {
  const withoutSuffix = suffix ? target.slice(0, -suffix.length) : target;
  let relative = path.relative(path.dirname(fromFile), withoutSuffix).split(path.sep).join('/');
  if (!relative.startsWith('.')) relative = `./${relative}`;
  return relative + query;
}

const codeFiles = CODE_ROOTS.filter(existsSync).flatMap((root) =>
  listSourceFiles(root).filter((file) => !file.includes(`${path.sep}node_modules${path.sep}`)),
);

// Read every import against the tree as it stands, before anything moves.
const plans = codeFiles.map((file) => {
  const { text, specifiers } = readSpecifiers(file);
  const edits = [];
  for (const { index, specifier } of specifiers) {
    if (!specifier.startsWith('.')) continue;
    const resolved = resolveTarget(file, specifier);
    if (resolved) edits.push({ index, specifier, ...resolved });
  }
  return { file, text, edits };
});

const renames = [];
for (const [from] of MOVES) {
  for (const file of filesUnder(path.join(SRC, from))) {
    const destination = mapPath(file);
    if (destination !== file && !renames.some(([source]) => source === file))
      renames.push([file, destination]);
  }
}

for (const [source, destination] of renames) {
  if (isFile(destination)) throw new Error(`Will not overwrite ${path.relative(REPO, destination)}`);
  if (dryRun) {
    console.log(`move ${path.relative(SRC, source)} -> ${path.relative(SRC, destination)}`);
    continue;
  }
  mkdirSync(path.dirname(destination), { recursive: true });
  execFileSync('git', ['mv', source, destination], { cwd: REPO });
}

// Git keeps no folders, so a folder emptied by the moves would only linger here.
function removeEmptyFolders(folder) {
  if (!existsSync(folder) || isFile(folder)) return;
  for (const entry of readdirSync(folder, { withFileTypes: true }))
    if (entry.isDirectory()) removeEmptyFolders(path.join(folder, entry.name));
  if (readdirSync(folder).length === 0) rmdirSync(folder);
}
if (!dryRun) for (const [from] of MOVES) removeEmptyFolders(path.join(SRC, from));

let rewritten = 0;
for (const { file, text, edits } of plans) {
  const home = mapPath(file);
  let output = '';
  let cursor = 0;
  for (const { index, specifier, target, suffix, query } of edits) {
    const next = relativeSpecifier(home, mapPath(target), suffix, query);
    if (next === specifier) continue;
    output += text.slice(cursor, index) + next;
    cursor = index + specifier.length;
  }
  if (cursor === 0) continue;
  output += text.slice(cursor);
  rewritten += 1;
  if (dryRun) console.log(`rewrite ${path.relative(REPO, home)}`);
  else writeFileSync(home, output);
}

for (const config of CONFIG_FILES.filter(isFile)) {
  const text = readFileSync(config, 'utf8');
  const next = text.replace(/(['"`]\.\/src\/)([^'"`]+)(['"`])/g, (whole, open, relative, close) => {
    const moved = mapPath(path.join(SRC, relative));
    const after = path.relative(SRC, moved).split(path.sep).join('/');
    return moved === path.join(SRC, relative) ? whole : `${open}${after}${close}`;
  });
  if (next !== text) {
    rewritten += 1;
    if (dryRun) console.log(`rewrite ${path.relative(REPO, config)}`);
    else writeFileSync(config, next);
  }
}

console.log(`${renames.length} files moved, ${rewritten} files rewritten${dryRun ? ' (dry run)' : ''}`);
