// Which top-level folder of web/src may import which. The linter enforces it (see
// eslint.config.js) and web/README.md shows it as a table; change it here, then there.
import { readdirSync } from 'node:fs';
import path from 'node:path';

/** The base: helpers that know no feature. */
const BASE = ['lib'];
// The platform folders, lowest first; each may import the ones listed before it.
const PLATFORM = ['boot', 'i18n', 'ui', 'server', 'engines', 'files'];
const SERVICES = ['services'];

export const FEATURES = [
  'automation',
  'docs',
  'fileEditor',
  'forms',
  'library',
  'onboarding',
  'pageEditor',
  'phone',
  'picker',
  'search',
  'settings',
  'shortcuts',
  'signatures',
  'signing',
  'textEditor',
  'tools',
  'update',
  'viewer',
];

// Imports from one feature into another that stand today, each with why. A feature not
// named here may not import another; shrink this list, never grow it lightly.
export const FEATURE_EXCEPTIONS = {
  automation: { tools: 'automation runs steps through the tools’ own operations and parameters' },
  fileEditor: {
    library: 'the file cards open server copies and the close-files confirmation through the library',
    tools: 'the file editor lists tools from the catalogue',
  },
  library: {
    fileEditor: 'the library fills the file editor’s server-storage seam',
    phone: 'the library offers the phone upload dialog',
  },
  onboarding: {
    library: 'the tours open the file manager',
    settings: 'the tours block lives on the settings page',
  },
  pageEditor: {
    library: 'closing files asks with the library’s confirmation',
    phone: 'pictures added in the page editor become pages the way phone scans do',
    tools: 'the page editor reads page selections with the page-selection tool’s rules',
  },
  phone: { library: 'phone uploads are stored through the library’s server storage' },
  picker: {
    onboarding: 'the picker starts tours and the game',
    search: 'the picker hosts the search box',
    settings: 'the picker fills a settings slot',
    shortcuts: 'the picker shows and owns tool shortcuts',
    tools: 'the picker builds its sections from the tool registry',
  },
  search: {
    picker: 'search ranks tools with the picker’s matching',
    settings: 'search finds settings sections',
    shortcuts: 'search reacts to the find shortcut',
  },
  settings: { update: 'the settings page shows the update status' },
  shortcuts: { picker: 'tool shortcuts follow the picker’s order' },
  signatures: {
    phone: 'a signature can be drawn on a phone',
    tools: 'the signature panel is a tool flow',
    viewer: 'signatures are placed on the viewer’s pages and saved as a version',
  },
  signing: {
    signatures: 'signing places signatures with the signatures’ geometry and history',
    tools: 'signing requests use the certificate-signing tool’s settings',
    viewer: 'signing records placements in the viewer’s annotation history',
  },
  textEditor: {
    tools: 'the text editor runs the OCR tool',
    viewer: 'the text editor’s tests render pages with the viewer’s test engine',
  },
  tools: {
    automation: 'tools describe their automation settings',
    fileEditor: 'tool results are labelled like file cards',
    forms: 'the form tools drive the form engine',
    library: 'tool results show file sizes as the library does',
    picker: 'a tool offers its neighbours from the picker’s sections',
    signatures: 'the stamp tools are built from the signature placement',
    textEditor: 'the text-editing tool mounts the text editor',
    viewer: 'tools that work on the open page use the viewer',
  },
  viewer: {
    fileEditor: 'the viewer labels files like file cards',
    forms: 'the viewer draws and fills form fields',
    signatures: 'the viewer draws signature placements',
    textEditor: 'the viewer’s tests borrow the text editor’s test engine',
    tools: 'the viewer offers redaction, conversion and attachments from their tools',
  },
};

// Single files allowed one import the rule would refuse, each with why.
export const FILE_EXCEPTIONS = [
  {
    file: 'boot/closeGuard.test.ts',
    allow: 'files',
    reason: 'checks the close guard against the real list of pending writes',
  },
];

/** Folders each folder may import, besides itself. `'*'` means any. */
export function allowedImports(folder) {
  if (folder === 'app' || folder === 'testing') return '*';
  if (BASE.includes(folder)) return [];
  const platformIndex = PLATFORM.indexOf(folder);
  if (platformIndex >= 0) return [...BASE, ...PLATFORM.slice(0, platformIndex), 'testing'];
  if (SERVICES.includes(folder)) return [...BASE, ...PLATFORM, 'testing'];
  const crossings = Object.keys(FEATURE_EXCEPTIONS[folder] ?? {});
  return [...BASE, ...PLATFORM, ...SERVICES, ...crossings, 'testing'];
}

export const KNOWN_FOLDERS = ['app', 'testing', ...BASE, ...PLATFORM, ...SERVICES, ...FEATURES];

function holdsFiles(folder) {
  return readdirSync(folder, { withFileTypes: true }).some(
    (entry) => !entry.isDirectory() || holdsFiles(path.join(folder, entry.name)),
  );
}

/** The top-level folders that hold files (git leaves a moved folder behind empty). */
export function topFolders(sourceDir) {
  return readdirSync(sourceDir, { withFileTypes: true })
    .filter((entry) => entry.isDirectory() && holdsFiles(path.join(sourceDir, entry.name)))
    .map((entry) => entry.name)
    .sort();
}

/** The top-level folder a path under the source folder sits in, or null outside it. */
export function folderOf(sourceDir, file) {
  const relative = path.relative(sourceDir, file).split(path.sep);
  if (relative[0] === '..' || relative.length < 2) return null;
  return relative[0];
}

/** Whether `from` may import from `to` (both top-level folders). */
export function importAllowed(from, to, file) {
  if (from === to) return true;
  const allowed = allowedImports(from);
  if (allowed === '*' || allowed.includes(to)) return true;
  return FILE_EXCEPTIONS.some((exception) => exception.file === file && exception.allow === to);
}

/** The table web/README.md shows, made from the rules above. */
export function importTable() {
  const describe = (folder) => {
    const allowed = allowedImports(folder);
    if (allowed === '*') return 'any folder';
    if (allowed.length === 0) return 'nothing outside itself';
    if (!FEATURES.includes(folder)) return allowed.map((name) => `\`${name}\``).join(', ');
    const crossings = Object.keys(FEATURE_EXCEPTIONS[folder] ?? {}).map((name) => `\`${name}\``);
    return ['`lib` to `services`, `testing`', ...crossings].join(', ');
  };
  const rows = [
    ['lib', 'General helpers that know no feature (downloads, seams, blob reading, MIME types, …)'],
    ['boot', 'The bridge to the native shell, window and start-up'],
    ['i18n', 'Translation'],
    ['ui', 'Shared widgets, toasts, preferences and theme'],
    ['server', 'The PDF processing server: client, configuration, replies'],
    ['engines', 'The PDF engines (PDFium, PDF.js)'],
    ['files', 'The file model, its store, thumbnails, archives and drops'],
    ['services', 'Navigation, tool workflow, workbench bar and views, seams, the tool registry’s contract'],
    ...FEATURES.map((folder) => [folder, 'A feature']),
    ['app', 'The root: mounts the providers and features, routes, rail, layouts'],
    ['testing', 'Test support, for tests only'],
  ];
  const lines = ['| Folder | Holds | May import |', '| --- | --- | --- |'];
  for (const [folder, holds] of rows) lines.push(`| \`${folder}\` | ${holds} | ${describe(folder)} |`);
  lines.push('', 'Named crossings between features, each with why:', '');
  for (const [from, targets] of Object.entries(FEATURE_EXCEPTIONS)) {
    for (const [to, reason] of Object.entries(targets)) lines.push(`- \`${from}\` → \`${to}\`: ${reason}.`);
  }
  lines.push('', 'Single files:', '');
  for (const { file, allow, reason } of FILE_EXCEPTIONS)
    lines.push(`- \`${file}\` → \`${allow}\`: ${reason}.`);
  return lines.join('\n');
}
