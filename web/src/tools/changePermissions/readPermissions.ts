import { readFileBytes, withPdfiumDocument } from '../../engines';
import { flagsFromPermissionWord, type PermissionFlags } from './permissions';

/** Files this large are not parsed in the page: the user sets the restrictions by hand. */
export const PERMISSION_READ_LIMIT = 100 * 1024 * 1024;

/** The restrictions a PDF carries now, from its user permission word. */
export async function readPermissionFlags(file: File): Promise<PermissionFlags> {
  if (file.size >= PERMISSION_READ_LIMIT) throw new Error('The file is too large to read its permissions');
  const bytes = await readFileBytes(file);
  const word = await withPdfiumDocument(bytes, undefined, (document, engine) =>
    engine.FPDF_GetDocUserPermissions(document.handle),
  );
  return flagsFromPermissionWord(word);
}
