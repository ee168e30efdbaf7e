export type BundledText = { kind: 'text'; text: string } | { kind: 'missing' };

/**
 * Reads a file shipped with the front end. The shell answers unknown addresses
 * with the application page, so an HTML answer means the file is not there.
 */
export async function fetchBundledText(file: string): Promise<BundledText> {
  try {
    const reply = await fetch(`/${file}`, { cache: 'no-cache' });
    const type = reply.headers.get('content-type') ?? '';
    if (!reply.ok || type.includes('text/html')) return { kind: 'missing' };
    return { kind: 'text', text: await reply.text() };
  } catch {
    return { kind: 'missing' };
  }
}

export interface LicenseRow {
  module: string;
  version: string;
  license: string;
}

export type LicenseTable = { kind: 'rows'; rows: LicenseRow[] } | { kind: 'missing' } | { kind: 'failed' };

export async function fetchLicenseTable(file: string): Promise<LicenseTable> {
  const text = await fetchBundledText(file);
  if (text.kind === 'missing') return text;
  try {
    const parsed: unknown = JSON.parse(text.text);
    if (!Array.isArray(parsed)) return { kind: 'failed' };
    const rows = parsed.filter(
      (row): row is LicenseRow =>
        typeof row === 'object' && row !== null && typeof (row as LicenseRow).module === 'string',
    );
    return {
      kind: 'rows',
      rows: rows.map((row) => ({
        module: row.module,
        version: String(row.version ?? ''),
        license: String(row.license ?? ''),
      })),
    };
  } catch {
    return { kind: 'failed' };
  }
}
