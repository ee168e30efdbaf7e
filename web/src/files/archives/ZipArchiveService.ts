// ZIP detection, unpacking and packing for every file that enters or leaves the workbench.
import { readBlobBytes } from '../../lib/readBlob';
import { formatByteSize } from './formatByteSize';
import { loadJSZip, type JSZip, type JSZipObject } from './jszipLoader';
import { getMimeTypeFromExtension } from '../../lib/mimeTypes';
import { uniqueEntryNames } from './uniqueEntryNames';

export const ZIP_WARNING_THRESHOLD = 20;
/** Largest total an archive may unpack to: four times the largest file the model holds in memory. */
export const MAX_UNPACKED_BYTES = 1024 ** 3;

const ZIP_TYPES = [
  'application/zip',
  'application/x-zip-compressed',
  'application/x-zip',
  'application/octet-stream',
];
const HTML_ENTRY = /\.(html?|xhtml)$/i;

export interface ExtractionProgress {
  currentFile: string;
  extractedCount: number;
  totalFiles: number;
  progress: number;
}

export interface ExtractionResult {
  success: boolean;
  extractedFiles: File[];
  errors: string[];
  totalFiles: number;
  extractedCount: number;
}

export interface ExtractPreferences {
  autoUnzip: boolean;
  autoUnzipFileLimit: number;
  skipAutoUnzip?: boolean;
  confirmLargeExtraction?: (entryCount: number, archiveName: string) => Promise<boolean>;
}

export interface ZipStub {
  name: string;
  type?: string;
}

/** JSZip's streaming reader, present on entries but missing from its typings. */
interface StreamHelper {
  on(event: 'data', listener: (chunk: Uint8Array) => void): StreamHelper;
  on(event: 'error', listener: (error: Error) => void): StreamHelper;
  on(event: 'end', listener: () => void): StreamHelper;
  pause(): StreamHelper;
  resume(): StreamHelper;
}

class UnpackLimitExceeded extends Error {}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function fileEntries(zip: JSZip): JSZipObject[] {
  return Object.values(zip.files).filter((entry) => !entry.dir);
}

function isZipLike(name: string, type: string | undefined): boolean {
  return ZIP_TYPES.includes((type ?? '').toLowerCase()) || name.toLowerCase().endsWith('.zip');
}

/** Inflates one entry, adding its size to `unpacked` as it goes and stopping past the cap. */
function inflateEntry(entry: JSZipObject, unpacked: { bytes: number }, cap: number): Promise<Uint8Array[]> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array[] = [];
    const stream = (entry as unknown as { internalStream(type: 'uint8array'): StreamHelper }).internalStream(
      'uint8array',
    );
    stream
      .on('data', (chunk: Uint8Array) => {
        unpacked.bytes += chunk.byteLength;
        if (unpacked.bytes > cap) {
          stream.pause();
          reject(new UnpackLimitExceeded(`the archive unpacks to more than ${formatByteSize(cap)}`));
          return;
        }
        chunks.push(chunk);
      })
      .on('error', (error: Error) => reject(error))
      .on('end', () => resolve(chunks))
      .resume();
  });
}

export class ZipArchiveService {
  private parsed = new WeakMap<Blob, Promise<JSZip>>();

  constructor(private readonly maxUnpackedBytes = MAX_UNPACKED_BYTES) {}

  isZipFile(file: File): boolean {
    return isZipLike(file.name, file.type);
  }

  isZipFileStub(stub: ZipStub): boolean {
    return isZipLike(stub.name, stub.type);
  }

  /** Whether a server reply is an archive: its first bytes decide, then its content type. */
  async isZipResponse(reply: Blob, contentType?: string | null): Promise<boolean> {
    try {
      const head = new Uint8Array(await readBlobBytes(reply.slice(0, 4)));
      if (head[0] === 0x50 && head[1] === 0x4b && [3, 5, 7].includes(head[2] ?? -1)) return true;
      if (String.fromCharCode(...head) === '%PDF') return false;
    } catch {
      // Unreadable bytes: the declared type decides.
    }
    return (contentType || reply.type || '').toLowerCase().includes('zip');
  }

  async containsHtmlFiles(archive: Blob): Promise<boolean> {
    try {
      const zip = await this.open(archive);
      return fileEntries(zip).some((entry) => HTML_ENTRY.test(entry.name));
    } catch (error) {
      console.error('Error checking for HTML files:', error);
      return false;
    }
  }

  async shouldUnzip(
    archive: Blob,
    autoUnzip: boolean,
    limit: number,
    skipAutoUnzip = false,
  ): Promise<{ extract: boolean; entryCount: number }> {
    try {
      if (!skipAutoUnzip && !autoUnzip) return { extract: false, entryCount: 0 };
      const entryCount = fileEntries(await this.open(archive)).length;
      return { extract: skipAutoUnzip || entryCount <= limit, entryCount };
    } catch (error) {
      console.error('Error checking shouldUnzip:', error);
      return { extract: false, entryCount: 0 };
    }
  }

  /** The files inside when the preferences allow it, else the archive itself as one file. */
  async extractWithPreferences(reply: Blob, preferences: ExtractPreferences): Promise<File[]> {
    const archive =
      reply instanceof File ? reply : new File([reply], 'result.zip', { type: 'application/zip' });
    try {
      if (await this.containsHtmlFiles(archive)) return [archive];
      const { extract, entryCount } = await this.shouldUnzip(
        archive,
        preferences.autoUnzip,
        preferences.autoUnzipFileLimit,
        preferences.skipAutoUnzip,
      );
      if (!extract) return [archive];
      if (entryCount > ZIP_WARNING_THRESHOLD && preferences.confirmLargeExtraction) {
        if (!(await preferences.confirmLargeExtraction(entryCount, archive.name))) return [archive];
      }
      const result = await this.extractAllFiles(archive);
      return result.success ? result.extractedFiles : [archive];
    } catch (error) {
      console.error('Error in extractWithPreferences:', error);
      return [archive];
    }
  }

  /**
   * Every non-directory entry, in archive order, as a file named by its full path.
   * Entries that fail are reported and skipped; passing `maxUnpackedBytes` in total
   * fails the whole extraction.
   */
  async extractAllFiles(
    archive: Blob,
    onProgress?: (progress: ExtractionProgress) => void,
    maxUnpackedBytes = this.maxUnpackedBytes,
  ): Promise<ExtractionResult> {
    const result: ExtractionResult = {
      success: false,
      extractedFiles: [],
      errors: [],
      totalFiles: 0,
      extractedCount: 0,
    };
    try {
      const entries = fileEntries(await this.open(archive));
      result.totalFiles = entries.length;
      const unpacked = { bytes: 0 };
      for (const [index, entry] of entries.entries()) {
        onProgress?.({
          currentFile: entry.name,
          extractedCount: result.extractedCount,
          totalFiles: entries.length,
          progress: Math.round((index / entries.length) * 100),
        });
        try {
          const chunks = await inflateEntry(entry, unpacked, maxUnpackedBytes);
          result.extractedFiles.push(
            new File(chunks as BlobPart[], entry.name, {
              type: getMimeTypeFromExtension(entry.name),
              lastModified: entry.date?.getTime() ?? Date.now(),
            }),
          );
          result.extractedCount += 1;
        } catch (error) {
          if (error instanceof UnpackLimitExceeded) throw error;
          result.errors.push(`Failed to extract "${entry.name}": ${messageOf(error)}`);
        }
      }
      onProgress?.({
        currentFile: '',
        extractedCount: result.extractedCount,
        totalFiles: entries.length,
        progress: 100,
      });
      result.success = result.extractedCount > 0;
    } catch (error) {
      result.errors.push(`Failed to process ZIP file: ${messageOf(error)}`);
      result.extractedFiles = [];
      result.extractedCount = 0;
      result.success = false;
    }
    return result;
  }

  /** One archive of the files (repeated names numbered), DEFLATE level 6. */
  async createZipFromFiles(files: readonly File[], archiveName: string): Promise<File> {
    try {
      const JSZip = await loadJSZip();
      const zip = new JSZip();
      const names = uniqueEntryNames(files.map((file) => file.name));
      files.forEach((file, index) => zip.file(names[index]!, file));
      const blob = await zip.generateAsync({
        type: 'blob',
        compression: 'DEFLATE',
        compressionOptions: { level: 6 },
      });
      return new File([blob], archiveName, { type: 'application/zip', lastModified: Date.now() });
    } catch (error) {
      throw new Error(`Failed to create ZIP file: ${messageOf(error)}`);
    }
  }

  /** Parses an archive once for the several questions asked of it. */
  private open(archive: Blob): Promise<JSZip> {
    let zip = this.parsed.get(archive);
    if (!zip) {
      zip = (async () => (await loadJSZip()).loadAsync(await readBlobBytes(archive)))();
      zip.catch(() => this.parsed.delete(archive));
      this.parsed.set(archive, zip);
    }
    return zip;
  }
}

/** The page's one archive service. */
export const zipArchiveService = new ZipArchiveService();
