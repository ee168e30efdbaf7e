// The library for the page: the storage is chosen once, entries follow changes
// made in other tabs while they live in this browser.
import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';

import { randomUuid } from '../../server/browserId';
import { SIGNATURES_KEY } from '../library/browserLibrary';
import type { NewSignature } from '../library/libraryRules';
import { SignatureLibrary, type LibraryResult } from '../library/signatureLibrary';
import { serverLibraryTransport } from '../library/serverTransport';
import { chooseSignatureStorage } from '../library/signatureStorage';
import { renderTypedSignature } from '../textImage';

let library: Promise<SignatureLibrary> | null = null;
let version = 0;
const listeners = new Set<() => void>();
const changed = () => {
  version += 1;
  listeners.forEach((listener) => listener());
};

function pageLibrary(): Promise<SignatureLibrary> {
  library ??= chooseSignatureStorage(serverLibraryTransport).then(({ storage, initial }) => {
    const made = new SignatureLibrary(
      {
        storage,
        newId: randomUuid,
        now: Date.now,
        renderText: (text, family, color) =>
          renderTypedSignature(text, family ?? 'Great Vibes', color ?? '#111111'),
      },
      initial,
    );
    if (storage.kind === 'browser' && typeof window !== 'undefined') {
      window.addEventListener('storage', (event) => {
        if (event.key !== SIGNATURES_KEY) return;
        void storage.load().then((entries) => {
          made.entries = entries;
          changed();
        });
      });
    }
    return made;
  });
  return library;
}

export function useSignatureLibrary() {
  const [current, setCurrent] = useState<SignatureLibrary | null>(null);
  useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => version,
  );
  useEffect(() => {
    let live = true;
    void pageLibrary().then((made) => live && setCurrent(made));
    return () => {
      live = false;
    };
  }, []);
  const run = useCallback(
    async (work: (made: SignatureLibrary) => Promise<LibraryResult>): Promise<LibraryResult> => {
      const made = await pageLibrary();
      const result = await work(made);
      changed();
      return result;
    },
    [],
  );
  return {
    ready: current !== null,
    entries: current?.entries ?? [],
    defaultId: current?.defaultId ?? null,
    save: (entry: NewSignature, options?: { withInitials?: boolean; makeDefault?: boolean }) =>
      run((made) => made.save(entry, options)),
    remove: (id: string) => run((made) => made.remove(id)),
    rename: (id: string, label: string) => run((made) => made.rename(id, label)),
    share: (id: string) => run((made) => made.share(id)),
    serverStorage: current?.serverStorage ?? false,
  };
}
