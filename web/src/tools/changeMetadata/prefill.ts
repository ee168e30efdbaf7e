import { pdfDocumentManager, readFileBytes } from '../../engines';
import { defaultChangeMetadataParameters, type ChangeMetadataParameters, type Trapped } from './parameters';
import { formatMetadataDate, parsePdfDate } from './pdfDates';

const STANDARD: ReadonlyArray<[keyof ChangeMetadataParameters, string]> = [
  ['title', 'Title'],
  ['author', 'Author'],
  ['subject', 'Subject'],
  ['keywords', 'Keywords'],
  ['creator', 'Creator'],
  ['producer', 'Producer'],
];

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function dateText(value: unknown): string {
  const date = typeof value === 'string' ? parsePdfDate(value) : null;
  return date ? formatMetadataDate(date) : '';
}

function trappedOf(value: unknown): Trapped {
  const name = (value as { name?: unknown } | null)?.name ?? value;
  if (typeof name !== 'string') return 'Unknown';
  if (name.toLowerCase() === 'true') return 'True';
  if (name.toLowerCase() === 'false') return 'False';
  return 'Unknown';
}

/** The form's fields from a document information dictionary as PDF.js reads it. */
export function parametersFromInfo(info: Record<string, unknown>): ChangeMetadataParameters {
  const custom =
    info.Custom && typeof info.Custom === 'object' ? (info.Custom as Record<string, unknown>) : {};
  const customMetadata = Object.entries(custom)
    .map(([key, value]) => ({ key, value: typeof value === 'string' ? value : String(value ?? '') }))
    .filter((entry) => entry.value.trim() !== '')
    .map((entry, index) => ({ id: `custom${index + 1}`, ...entry }));
  const parameters: ChangeMetadataParameters = {
    ...defaultChangeMetadataParameters,
    creationDate: dateText(info.CreationDate),
    modificationDate: dateText(info.ModDate),
    trapped: trappedOf(info.Trapped),
    customMetadata,
  };
  for (const [field, key] of STANDARD)
    (parameters as unknown as Record<string, string>)[field] = text(info[key]);
  return parameters;
}

export async function readMetadata(file: File): Promise<ChangeMetadataParameters> {
  let document;
  try {
    document = await pdfDocumentManager.createDocument(await readFileBytes(file));
  } catch (error) {
    const reason = error instanceof Error ? error.message : String(error);
    throw new Error(
      /invalid pdf/i.test(reason) ? 'File is not a valid PDF' : `Failed to read PDF: ${reason}`,
      {
        cause: error,
      },
    );
  }
  try {
    const { info } = await document.getMetadata();
    return parametersFromInfo((info ?? {}) as Record<string, unknown>);
  } finally {
    await pdfDocumentManager.destroyDocument(document);
  }
}
