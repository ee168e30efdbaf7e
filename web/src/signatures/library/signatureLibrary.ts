// The library's operations over a storage: the rules of libraryRules applied to
// the list, with the texts each failure shows.
import type { SavedSignature } from '../types';
import { readDefaultSignatureId, writeDefaultSignatureId } from './browserLibrary';
import {
  completeEntry,
  freeSlots,
  initialsOf,
  refusalFor,
  uniqueLabel,
  type NewSignature,
} from './libraryRules';
import type { SignatureStorage } from './signatureStorage';

export type LibraryResult =
  | { ok: true; entries: SavedSignature[]; saved?: SavedSignature }
  | { ok: false; entries: SavedSignature[]; message: string; detail?: string };

export interface LibraryDeps {
  storage: SignatureStorage;
  newId: () => string;
  now: () => number;
  /** Draws typed text as an image, for the initials saved beside a typed signature. */
  renderText?: (text: string, fontFamily?: string, color?: string) => Promise<string>;
}

export class SignatureLibrary {
  entries: SavedSignature[];
  defaultId: string | null;

  constructor(
    private readonly deps: LibraryDeps,
    initial: SavedSignature[],
  ) {
    this.entries = initial;
    this.defaultId = readDefaultSignatureId();
  }

  get serverStorage(): boolean {
    return this.deps.storage.kind === 'server';
  }

  private setDefault(id: string | null): void {
    this.defaultId = id;
    writeDefaultSignatureId(id);
  }

  private async add(entry: NewSignature): Promise<SavedSignature> {
    const refusal = refusalFor(entry, this.entries, this.serverStorage);
    if (refusal === 'invalid') throw new Error('Invalid signature');
    if (refusal === 'limit') throw new Error('Signature limit reached');
    const saved = completeEntry(entry, this.entries, this.serverStorage, this.deps.now(), this.deps.newId());
    await this.deps.storage.save(saved);
    this.entries = [saved, ...this.entries.filter((existing) => existing.id !== saved.id)];
    return saved;
  }

  private async removeQuietly(id: string): Promise<void> {
    await this.deps.storage.remove(id);
    this.entries = this.entries.filter((entry) => entry.id !== id);
  }

  /** Saves an entry, with its initials as a second one when asked (typed signatures only). */
  async save(
    entry: NewSignature,
    options: { withInitials?: boolean; makeDefault?: boolean } = {},
  ): Promise<LibraryResult> {
    const initials = options.withInitials && entry.type === 'text' ? initialsOf(entry.signerName ?? '') : '';
    if (initials && freeSlots(this.entries, this.serverStorage) < 2) {
      return { ok: false, entries: this.entries, message: 'Saving initials needs two free signature slots.' };
    }
    let saved: SavedSignature;
    try {
      saved = await this.add(entry);
    } catch (error) {
      return {
        ok: false,
        entries: this.entries,
        message: error instanceof Error ? error.message : String(error),
      };
    }
    if (initials) {
      try {
        const dataUrl = this.deps.renderText
          ? await this.deps.renderText(initials, entry.fontFamily, entry.textColor)
          : entry.dataUrl;
        await this.add({ ...entry, signerName: initials, label: 'Initials', dataUrl });
      } catch {
        try {
          await this.removeQuietly(saved.id);
        } catch {
          return {
            ok: false,
            entries: this.entries,
            message:
              'Your signature was saved, but your initials were not. Try saving your initials separately.',
          };
        }
        return {
          ok: false,
          entries: this.entries,
          message: 'Could not save your initials',
          detail: 'It is still ready to place on this document.',
        };
      }
    }
    if (options.makeDefault) this.setDefault(saved.id);
    return { ok: true, entries: this.entries, saved };
  }

  async remove(id: string): Promise<LibraryResult> {
    try {
      await this.removeQuietly(id);
    } catch {
      return { ok: false, entries: this.entries, message: 'Could not delete the signature' };
    }
    if (this.defaultId === id) this.setDefault(null);
    return { ok: true, entries: this.entries };
  }

  async rename(id: string, label: string): Promise<LibraryResult> {
    const entry = this.entries.find((existing) => existing.id === id);
    const trimmed = label.trim();
    if (!entry || trimmed === '' || trimmed === entry.label) return { ok: true, entries: this.entries };
    // Labels stay unique: a label another signature holds gets the first free number.
    const unique = uniqueLabel(trimmed, this.entries, id);
    if (unique === entry.label) return { ok: true, entries: this.entries };
    try {
      await this.deps.storage.rename(id, unique);
    } catch {
      return { ok: false, entries: this.entries, message: 'Could not rename the signature' };
    }
    this.entries = this.entries.map((existing) =>
      existing.id === id ? { ...existing, label: unique } : existing,
    );
    return { ok: true, entries: this.entries };
  }

  /** Shares a copy with everyone and drops the personal one; the default follows the copy. */
  async share(id: string): Promise<LibraryResult> {
    const entry = this.entries.find((existing) => existing.id === id);
    if (!entry || !this.serverStorage)
      return { ok: false, entries: this.entries, message: 'Could not share the signature' };
    // The copy keeps the label: the personal entry that holds it now goes away.
    const others = this.entries.filter((existing) => existing.id !== id);
    const copy = completeEntry(
      { ...entry, scope: 'shared' },
      others,
      true,
      this.deps.now(),
      this.deps.newId(),
    );
    let copied = false;
    try {
      await this.deps.storage.save(copy);
      copied = true;
      this.entries = [copy, ...this.entries];
      await this.removeQuietly(id);
    } catch {
      if (copied) await this.removeQuietly(copy.id).catch(() => undefined);
      return { ok: false, entries: this.entries, message: 'Could not share the signature' };
    }
    if (this.defaultId === id) this.setDefault(copy.id);
    return { ok: true, entries: this.entries, saved: copy };
  }

  makeDefault(id: string): void {
    this.setDefault(id);
  }
}
