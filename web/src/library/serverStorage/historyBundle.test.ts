// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { loadJSZip } from '../../files/archives/jszipLoader';
import type { LibraryFile } from '../libraryTypes';
import {
  BUNDLE_MANIFEST,
  buildManifest,
  bundleEntryName,
  bundleFileName,
  readHistoryBundle,
  writeHistoryBundle,
  type BundleVersion,
} from './historyBundle';

const version = (id: string, fields: Partial<LibraryFile>, text: string): BundleVersion => ({
  stub: { id, name: `${id}.pdf`, type: 'application/pdf', ...fields },
  file: new File([text], `${id}.pdf`, { type: 'application/pdf' }),
});

const chainA = [
  version('a1', { originalFileId: 'a1', versionNumber: 1, isLeaf: false }, 'A one'),
  version('a2', { originalFileId: 'a1', versionNumber: 2, parentFileId: 'a1' }, 'A two'),
];
const chainB = [version('b1', { originalFileId: 'b1', name: 'a/b:c?.pdf' }, 'B one')];

async function rezip(
  bundle: Blob,
  change: (manifest: Record<string, unknown>, zip: import('jszip')) => void,
): Promise<Blob> {
  const JSZip = await loadJSZip();
  const zip = await JSZip.loadAsync(await bundle.arrayBuffer());
  const manifest = JSON.parse(await zip.file(BUNDLE_MANIFEST)!.async('string')) as Record<string, unknown>;
  change(manifest, zip);
  zip.file(BUNDLE_MANIFEST, JSON.stringify(manifest));
  return zip.generateAsync({ type: 'blob' });
}

describe('history bundles', () => {
  it('names entries safely', () => {
    expect(bundleEntryName('a/b:c?.pdf')).toBe('a_b_c_.pdf');
    expect(bundleEntryName('')).toBe('file');
    expect(bundleFileName('Q1|report.pdf')).toBe('Q1_report.pdf-history.zip');
    expect(bundleFileName(undefined)).toBe('shared-history.zip');
  });

  it('writes a manifest of every chain and reads the chains back in version order', async () => {
    const manifest = buildManifest([chainA, chainB], 5);
    expect(manifest).toMatchObject({
      schemaVersion: 1,
      rootLogicalId: 'a1',
      rootLogicalIds: ['a1', 'b1'],
      createdAt: 5,
    });
    expect(manifest.entries.map((entry) => entry.filePath)).toEqual([
      'files/a1/a1.pdf',
      'files/a2/a2.pdf',
      'files/b1/a_b_c_.pdf',
    ]);
    const bundle = await writeHistoryBundle([chainA, chainB], manifest);
    const read = await readHistoryBundle(bundle);
    expect(read!.chains.map((chain) => chain.map((entry) => entry.entry.logicalId))).toEqual([
      ['a1', 'a2'],
      ['b1'],
    ]);
    expect(await read!.chains[0]![1]!.file.text()).toBe('A two');
    expect(read!.chains[1]![0]!.file.name).toBe('a/b:c?.pdf');
  });

  it('finds the chains from the entries when the manifest lists no roots, whatever the entry order', async () => {
    const bundle = await rezip(await writeHistoryBundle([chainA, chainB]), (manifest) => {
      delete manifest.rootLogicalIds;
      manifest.entries = [...(manifest.entries as unknown[])].reverse();
    });
    const read = await readHistoryBundle(bundle);
    expect(read!.chains.map((chain) => chain.map((entry) => entry.entry.logicalId))).toEqual([
      ['b1'],
      ['a1', 'a2'],
    ]);
  });

  it('fails on a missing entry, refuses to write a version without bytes, and reads a plain ZIP as no bundle', async () => {
    const broken = await rezip(await writeHistoryBundle([chainA]), (_manifest, zip) =>
      zip.remove('files/a2/a2.pdf'),
    );
    await expect(readHistoryBundle(broken)).rejects.toThrow('Missing file entry files/a2/a2.pdf');
    await expect(writeHistoryBundle([[{ ...chainA[0]!, file: null }]])).rejects.toThrow(
      'Missing file data for a1.pdf',
    );
    const JSZip = await loadJSZip();
    const plain = new JSZip();
    plain.file('x.txt', 'x');
    expect(await readHistoryBundle(await plain.generateAsync({ type: 'blob' }))).toBeNull();
  });
});
