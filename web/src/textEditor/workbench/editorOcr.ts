import { translate } from '../../i18n/translate';
import { readBlobBytes } from '../../lib/readBlob';

/** What running OCR from the editor needs from the server, the workspace and the store. */
export interface OcrRoad {
  /** Resolves once the server answers its health check; rejects when it is down. */
  serverReady(): Promise<unknown>;
  /** The server's installed OCR languages. */
  installedLanguages(): Promise<string[]>;
  /** The first installed code the interface language maps to, else null. */
  languageForInterface(codes: readonly string[]): string | null;
  /** The current document as a file; null when there is none. */
  exportDocument(): { bytes: Uint8Array; filename: string } | null;
  /** Posts the document with the tool's parameters in that language; answers the reply body. */
  recognise(file: File, language: string, signal: AbortSignal): Promise<Blob>;
  /** Unpacks an archive reply into its files; any other reply is itself, named `name`. */
  unpack(reply: Blob, name: string): Promise<File[]>;
  /** Puts the result in the workspace as the "ocr" version and opens it; false when it went stale. */
  applyAndReopen(bytes: Uint8Array, name: string): Promise<boolean>;
  /** Identifies the document and its edits: anything else than at the start means it changed. */
  documentMark(): { document: unknown; edits: unknown };
}

export type OcrOutcome =
  | { kind: 'applied' }
  | { kind: 'failed'; message: string }
  /** The document went away or another was opened: the result belongs to nobody. */
  | { kind: 'dropped' };

const OSD = 'osd';

export const ocrTexts = {
  offline: () => translate('backendHealth.offline', 'Embedded backend is offline. Please try again shortly.'),
  noLanguages: () =>
    translate('pdfTextEditor.ocr.noLanguages', 'No OCR languages are installed on the server.'),
  notOnePdf: () => translate('pdfTextEditor.ocr.notPdf', 'OCR did not return a PDF. Please try again.'),
  changed: () =>
    translate(
      'pdfTextEditor.ocr.changed',
      'The document changed while OCR was running. Run OCR again to include your latest changes.',
    ),
  failed: () => translate('pdfTextEditor.ocr.failed', 'OCR failed. Please try again.'),
};

/** The language OCR reads in: the interface's when installed, else English, else the first one. */
export function chooseOcrLanguage(road: Pick<OcrRoad, 'languageForInterface'>, codes: readonly string[]) {
  const usable = codes.filter((code) => code !== OSD);
  if (usable.length === 0) return null;
  return road.languageForInterface(usable) ?? (usable.includes('eng') ? 'eng' : (usable[0] as string));
}

const startsWithPdf = async (file: File) =>
  new TextDecoder('latin1').decode(new Uint8Array(await readBlobBytes(file.slice(0, 5)))) === '%PDF-';

/**
 * OCR of the open document through the server: the result replaces the file in the
 * workspace as an "ocr" version and opens in the editor. Nothing is applied when the
 * document changed meanwhile; a failure leaves document and workspace as they were.
 */
export async function runEditorOcr(road: OcrRoad, signal: AbortSignal): Promise<OcrOutcome> {
  const start = road.documentMark();
  const stillSame = () => {
    const now = road.documentMark();
    return now.document === start.document && now.document !== null;
  };
  const unedited = () => road.documentMark().edits === start.edits;
  try {
    await road.serverReady();
  } catch {
    return { kind: 'failed', message: ocrTexts.offline() };
  }
  let codes: string[];
  try {
    codes = await road.installedLanguages();
  } catch {
    return { kind: 'failed', message: ocrTexts.offline() };
  }
  const language = chooseOcrLanguage(road, codes);
  if (!language) return { kind: 'failed', message: ocrTexts.noLanguages() };
  if (!stillSame()) return { kind: 'dropped' };
  const exported = road.exportDocument();
  if (!exported) return { kind: 'dropped' };
  const input = new File([exported.bytes as Uint8Array<ArrayBuffer>], exported.filename, {
    type: 'application/pdf',
  });
  let files: File[];
  try {
    const reply = await road.recognise(input, language, signal);
    if (signal.aborted || !stillSame()) return { kind: 'dropped' };
    files = await road.unpack(reply, exported.filename);
  } catch (error) {
    if (signal.aborted || !stillSame()) return { kind: 'dropped' };
    const message = error instanceof Error && error.message ? error.message : ocrTexts.failed();
    return { kind: 'failed', message };
  }
  if (!stillSame()) return { kind: 'dropped' };
  if (!unedited()) return { kind: 'failed', message: ocrTexts.changed() };
  const pdfs = [];
  for (const file of files) if (file.size > 0 && (await startsWithPdf(file))) pdfs.push(file);
  const pdf = pdfs[0];
  if (pdfs.length !== 1 || !pdf) return { kind: 'failed', message: ocrTexts.notOnePdf() };
  const bytes = new Uint8Array(await readBlobBytes(pdf));
  if (!stillSame()) return { kind: 'dropped' };
  if (!unedited()) return { kind: 'failed', message: ocrTexts.changed() };
  return (await road.applyAndReopen(bytes, pdf.name)) ? { kind: 'applied' } : { kind: 'dropped' };
}
