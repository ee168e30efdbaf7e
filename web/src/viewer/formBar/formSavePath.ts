// Filled-form bytes become a new version of the shown file. A save counts as done only
// once the viewer shows the new version, so the caller's next read sees the stored values.
import { translate } from '../../i18n/translate';
import { saveAsVersion, type VersionDeps } from '../save/saveVersion';

interface LoadWait {
  fileId: string;
  resolve(): void;
  reject(error: Error): void;
}

export class FormSavePath {
  private running = false;
  private wait: LoadWait | null = null;
  private closed = false;
  private lastLoaded: string | null = null;

  constructor(private readonly deps: () => VersionDeps) {}

  async save(blob: Blob): Promise<void> {
    if (this.running)
      throw new Error(translate('viewer.formSave.inProgress', 'A form save is already in progress.'));
    if (!this.deps().currentFileId) throw new Error(translate('viewer.formSave.noPdf', 'No PDF is open.'));
    this.running = true;
    let newId: string;
    try {
      newId = await saveAsVersion(new Uint8Array(await blob.arrayBuffer()), 'formFill', this.deps());
    } finally {
      this.running = false;
    }
    await this.waitForLoad(newId);
  }

  /** The viewer reports each document it has finished opening. */
  documentLoaded(fileId: string | null): void {
    this.lastLoaded = fileId;
    const wait = this.wait;
    if (!wait || fileId !== wait.fileId) return;
    this.wait = null;
    wait.resolve();
  }

  open(): void {
    this.closed = false;
  }

  close(): void {
    this.closed = true;
    const wait = this.wait;
    this.wait = null;
    wait?.reject(
      new Error(translate('viewer.formSave.closed', 'The viewer closed before the form finished saving.')),
    );
  }

  private waitForLoad(fileId: string): Promise<void> {
    if (this.closed)
      return Promise.reject(
        new Error(translate('viewer.formSave.closed', 'The viewer closed before the form finished saving.')),
      );
    this.wait?.reject(
      new Error(translate('viewer.formSave.replaced', 'The pending document load was replaced.')),
    );
    this.wait = null;
    if (this.lastLoaded === fileId) return Promise.resolve();
    return new Promise<void>((resolve, reject) => {
      this.wait = { fileId, resolve, reject };
    });
  }
}
