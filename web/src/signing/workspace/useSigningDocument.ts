// A session's or request's document, fetched once per path for the page view and reused by the copy.
import { useEffect, useState } from 'react';

import { fetchPdf } from './workspaceApi';

export function useSigningDocument(path: string) {
  const [bytes, setBytes] = useState<Uint8Array | null>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    let live = true;
    setBytes(null);
    setFailed(false);
    void fetchPdf(path).then(
      (document) => live && setBytes(document.bytes),
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, [path]);
  return { bytes, failed };
}
