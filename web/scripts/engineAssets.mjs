// Checks a finished build for the engine files the page loads by address.
import { existsSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

function listFiles(folder) {
  return existsSync(folder)
    ? readdirSync(folder).filter((name) => statSync(join(folder, name)).isFile())
    : [];
}

/**
 * Answers the problems found in `outDir`: each PDF.js resource folder under pdfjs/
 * holding files and, when the bundle carries the engines, the PDFium wasm and the
 * PDF.js module worker among the hashed assets.
 */
export function verifyEngineAssets(outDir, pdfjsFolders, enginesBundled) {
  const problems = [];
  for (const folder of pdfjsFolders) {
    if (listFiles(join(outDir, 'pdfjs', folder)).length === 0)
      problems.push(`pdfjs/${folder}/ is missing or empty`);
  }
  if (!enginesBundled) return problems;
  const assets = listFiles(join(outDir, 'assets'));
  if (!assets.some((name) => /^pdfium-[\w-]+\.wasm$/.test(name)))
    problems.push('assets/pdfium-*.wasm is missing');
  if (!assets.some((name) => /^pdf\.worker\.min-[\w-]+\.mjs$/.test(name))) {
    problems.push('assets/pdf.worker.min-*.mjs is missing');
  }
  return problems;
}
