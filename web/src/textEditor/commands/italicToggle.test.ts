// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { snapshotRun } from '../model/snapshot';
import { exportDocument } from '../save/exportDocument';
import { buildPdf } from '../testing/buildPdf';
import { pageTexts } from '../testing/engineText';
import { LIBERATION_SANS, readLocalFile } from '../testing/nodeFiles';
import type { DeviceFamily } from '../writer/fallbackFonts';
import { italicCounterpart, plainFamily, toggleItalic } from './italicToggle';
import { openForEdit } from './openForEdit';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const DEVICE: DeviceFamily[] = [
  { family: 'Arial', styles: ['Regular', 'Italic', 'Bold', 'Bold Italic'] },
  { family: 'DejaVu Sans', styles: ['Book', 'Oblique'] },
  { family: 'Impact', styles: ['Regular'] },
];

describe('italic counterparts', () => {
  it.each([
    ['pdf:4:Helvetica', null, 'Helvetica-Oblique', false],
    ['base14:Helvetica-BoldOblique', null, 'Helvetica-Bold', false],
    ['base14:Times-Roman', null, 'Times-Italic', false],
    ['pdf:7:TimesNewRomanPS-BoldMT', null, 'Times-BoldItalic', false],
    ['base14:Courier-Oblique', null, 'Courier', false],
    // Without the device list there is nothing to turn Arial into.
    ['pdf:9:Arial-BoldMT', null, null, false],
    ['pdf:9:Arial-BoldMT', DEVICE, 'Arial Bold Italic', true],
    ['device:Arial Italic', DEVICE, 'Arial', true],
    ['pdf:3:DejaVuSans', DEVICE, 'DejaVu Sans Italic', true],
    // A family the device has only upright stays as it is.
    ['pdf:5:Impact', DEVICE, null, false],
  ] as const)('%s with %j device fonts', (fontId, device, family, isDevice) => {
    const counterpart = italicCounterpart(fontId, device);
    expect(counterpart).toEqual(family === null ? null : { family, device: isDevice });
  });

  it.each([
    ['Arial-BoldItalicMT', 'Arial'],
    ['ArialMT', 'Arial'],
    ['Source Sans Pro,Bold', 'Source Sans Pro'],
  ])('%s is the family %s', (name, plain) => {
    expect(plainFamily(name)).toBe(plain);
  });
});

describe('the italic toggle on the real engine', () => {
  let engine: PdfiumEngine;
  let bytes: Uint8Array;
  beforeAll(async () => {
    engine = await loadTestEngine();
    bytes = await buildPdf([
      {
        texts: [
          { text: 'Upright words', x: 72, y: 700 },
          { text: 'Serif words', x: 72, y: 600, font: 'Times' },
        ],
      },
    ]);
  });

  it('turns each run italic in its own face, saves the italic faces and undoes exactly', async () => {
    const { document, page, context } = openForEdit(engine, bytes);
    const before = page.runs.map((run) => [run.text, run.fontId]);
    const command = await toggleItalic(context, page.runs.map(snapshotRun), null);
    command!.apply(document);
    expect(page.runs.map((run) => [run.text, run.fontId])).toEqual([
      ['Upright words', 'base14:Helvetica-Oblique'],
      ['Serif words', 'base14:Times-Italic'],
    ]);
    const saved = exportDocument(document).bytes;
    const names = new TextDecoder('latin1').decode(saved);
    expect(names).toContain('/Helvetica-Oblique');
    expect(names).toContain('/Times-Italic');
    expect(pageTexts(engine, saved)?.[0]).toMatch(/Upright words[\s\S]*Serif words/);
    command!.revert(document);
    expect(page.runs.map((run) => [run.text, run.fontId])).toEqual(before);
    document.dispose();
  });

  it('draws in the device italic once its bytes are loaded, and names the run after the device font', async () => {
    const italicBytes = await readLocalFile(LIBERATION_SANS.replace('Regular', 'Italic'));
    if (!italicBytes) return;
    const { document, page, context } = openForEdit(engine, bytes);
    const fonts = context.writer.deviceFonts;
    const cache = new Map<string, Uint8Array>();
    vi.spyOn(fonts, 'load').mockImplementation(async (family) => {
      cache.set(family.toLowerCase(), italicBytes);
      return italicBytes;
    });
    vi.spyOn(fonts, 'cached').mockImplementation((family) => cache.get(family.toLowerCase()) ?? null);
    const upright = { ...snapshotRun(page.runs[0]!), fontId: 'pdf:1:LiberationSans' };
    const families = [{ family: 'Liberation Sans', styles: ['Regular', 'Italic'] }];
    const command = await toggleItalic(context, [upright], families);
    command!.apply(document);
    expect(page.runs[0]!.fontId).toBe('device:Liberation Sans Italic');
    expect(pageTexts(engine, exportDocument(document).bytes)?.[0]).toContain('Upright words');
    document.dispose();
  });

  it('leaves locked runs and runs whose device font cannot be loaded alone', async () => {
    const { document, page, context } = openForEdit(engine, bytes);
    const [upright, serif] = page.runs.map(snapshotRun);
    const unloadable = { ...serif!, fontId: 'pdf:1:Arial' };
    const load = vi.spyOn(context.writer.deviceFonts, 'load').mockResolvedValue(null);
    const command = await toggleItalic(context, [{ ...upright!, locked: true }, unloadable], DEVICE);
    expect(command).toBeNull();
    expect(load).toHaveBeenCalledWith('Arial Italic');
    document.dispose();
  });
});
