// Download links for a tool's results: one file as itself, several as one archive.
import { zipArchiveService, type ZipArchiveService } from './ZipArchiveService';

export interface DownloadInfo {
  url: string;
  filename: string;
}

/** Remembers the object URLs it hands out, so clearing a tool's results frees them. */
export class ResultDownloads {
  private urls = new Set<string>();

  constructor(private readonly archives: Pick<ZipArchiveService, 'createZipFromFiles'> = zipArchiveService) {}

  async create(files: readonly File[], operationType: string): Promise<DownloadInfo | null> {
    if (files.length === 0) return null;
    const file =
      files.length === 1
        ? files[0]!
        : await this.archives.createZipFromFiles(files, `${operationType}_results.zip`);
    const url = URL.createObjectURL(file);
    this.urls.add(url);
    return { url, filename: file.name };
  }

  revokeAll(): void {
    for (const url of this.urls) URL.revokeObjectURL(url);
    this.urls.clear();
  }
}
