// The page's one store of seen records and the signed-in user it belongs to.
import { useEffect, useState, useSyncExternalStore } from 'react';

import { invokeCommand } from '../boot/bridge';
import { jwtSubject } from './currentUser';
import { SeenStore } from './unreadStore';

function localStore(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export const seenStore = new SeenStore(localStore());

if (typeof window !== 'undefined') {
  window.addEventListener('storage', (event) => seenStore.takeOver(event.key));
}

let userId: Promise<string | null> | null = null;

/** The subject of the sign-in token, read once per page; null without a JWT. */
export function signedInUserId(): Promise<string | null> {
  userId ??= invokeCommand<string | null>('get_auth_token').then(
    (token) => jwtSubject(typeof token === 'string' ? token : null),
    () => null,
  );
  return userId;
}

export function useSignedInUserId(): string | null {
  const [id, setId] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void signedInUserId().then((value) => live && setId(value));
    return () => {
      live = false;
    };
  }, []);
  return id;
}

/** Re-renders on every change of the seen records. */
export function useSeenVersion(): number {
  return useSyncExternalStore(
    (listener) => seenStore.subscribe(listener),
    () => seenStore.version,
  );
}
