// Unpacking an archive straight into the browser file store (the file editor's unzip).
import { zipArchiveService, type ZipArchiveService } from './ZipArchiveService';

export interface ToolHistoryEntry {
  toolId: string;
  timestamp: number;
  [field: string]: unknown;
}

export interface VersionFields {
  originalFileId?: string;
  parentFileId?: string;
  versionNumber?: number;
  toolHistory?: ToolHistoryEntry[];
}

export interface StoredFileStub {
  id: string;
  name: string;
  size: number;
  type: string;
  lastModified: number;
  quickKey: string;
  createdAt: number;
  isLeaf: true;
  originalFileId?: string;
  parentFileId?: string;
  versionNumber?: number;
  toolHistory: ToolHistoryEntry[];
  thumbnailUrl?: string;
}

export interface ExtractAndStoreDeps {
  /** Saves one file with its record in the browser file store. */
  storeFile: (stub: StoredFileStub, file: File) => Promise<void>;
  generateThumbnail: (file: File) => Promise<string>;
  createId?: () => string;
  archives?: Pick<ZipArchiveService, 'containsHtmlFiles' | 'extractAllFiles'>;
}

export const HTML_ARCHIVE_ERROR =
  'ZIP contains HTML files and will not be auto-extracted. Download the ZIP to access the files.';

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export async function extractAndStoreFilesWithHistory(
  archive: File,
  version: VersionFields,
  deps: ExtractAndStoreDeps,
): Promise<{ success: boolean; stubs: StoredFileStub[]; errors: string[] }> {
  const archives = deps.archives ?? zipArchiveService;
  const createId = deps.createId ?? (() => crypto.randomUUID());
  if (await archives.containsHtmlFiles(archive))
    return { success: false, stubs: [], errors: [HTML_ARCHIVE_ERROR] };
  const extraction = await archives.extractAllFiles(archive);
  const errors = [...extraction.errors];
  const stubs: StoredFileStub[] = [];
  for (const file of extraction.extractedFiles) {
    try {
      const thumbnailUrl = await deps.generateThumbnail(file);
      const stub: StoredFileStub = {
        id: createId(),
        name: file.name,
        size: file.size,
        type: file.type,
        lastModified: file.lastModified,
        quickKey: `${file.name}|${file.size}|${file.lastModified}`,
        createdAt: Date.now(),
        isLeaf: true,
        originalFileId: version.originalFileId,
        parentFileId: version.parentFileId,
        versionNumber: version.versionNumber,
        toolHistory: version.toolHistory ?? [],
        thumbnailUrl,
      };
      await deps.storeFile(stub, file);
      stubs.push(stub);
    } catch (error) {
      errors.push(`Failed to process "${file.name}": ${messageOf(error)}`);
    }
  }
  return { success: stubs.length > 0, stubs, errors };
}
