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

// How long a download's frame stays: the shell takes the download over when WebKit
// starts it, and removing the frame before that cancels it.
const DOWNLOAD_FRAME_HOLD_MS = 60_000;

/**
 * WebKitGTK drops a link download when the page follows another link before the
 * shell has taken the first over (three files downloaded together left one), so
 * in the shell each download navigates a hidden frame of its own.
 */
function downloadThroughOwnFrame(url: string, filename: string): void {
  const frame = document.createElement('iframe');
  frame.style.display = 'none';
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  document.body.appendChild(frame);
  const inner = frame.contentDocument;
  if (!inner?.body) {
    frame.remove();
    downloadUrl(url, filename);
    return;
  }
  const link = inner.createElement('a');
  link.href = url;
  link.download = filename;
  link.rel = 'noopener';
  inner.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    setTimeout(() => frame.remove(), DOWNLOAD_FRAME_HOLD_MS);
  }
}

function readAsDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('The file could not be read'));
    reader.readAsDataURL(blob);
  });
}

function inDesktopShell(): boolean {
  return typeof window !== 'undefined' && '__TAURI_INTERNALS__' in window;
}

/**
 * Downloads bytes under a name. The desktop shell's pages come from a local
 * scheme, and WebKit refuses blob: links from local origins, so there the bytes
 * go as a data: link; elsewhere a blob URL, released once the click was taken.
 */
export async function downloadBlob(blob: Blob, filename: string): Promise<void> {
  if (inDesktopShell()) {
    try {
      downloadThroughOwnFrame(await readAsDataUrl(blob), filename);
      return;
    } catch (error) {
      console.warn('[download] Could not hand the bytes over as a data: link; trying a blob: link', error);
    }
  }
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
