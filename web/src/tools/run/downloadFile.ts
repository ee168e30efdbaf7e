/**
 * The one way the page hands a file to the user: a temporary link with the
 * download attribute. In the desktop shell the download lands in the download
 * folder under a free name; in a browser, wherever the browser puts it.
 */
export function downloadUrl(url: string, filename: string): void {
  const link = document.createElement('a');
  link.href = url;
  link.download = filename;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
  }
}

/** Downloads bytes under a name, releasing the temporary URL once the click has been taken. */
export function downloadBlob(blob: Blob, filename: string): void {
  const url = URL.createObjectURL(blob);
  try {
    downloadUrl(url, filename);
  } finally {
    // The download has its own hold on the bytes once started.
    setTimeout(() => URL.revokeObjectURL(url), 1_000);
  }
}

/** The blob URLs a tool made, released together when its results go. */
export class BlobUrls {
  private readonly urls = new Set<string>();

  create(blob: Blob): string {
    const url = URL.createObjectURL(blob);
    this.urls.add(url);
    return url;
  }

  revokeAll(): void {
    for (const url of this.urls) {
      try {
        URL.revokeObjectURL(url);
      } catch (error) {
        console.warn('Failed to revoke blob URL:', error);
      }
    }
    this.urls.clear();
  }
}
