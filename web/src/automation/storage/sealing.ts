/**
 * Step passwords are kept sealed with a key the page cannot export, stored in
 * a database of its own: the records alone never show a password, and a lost
 * key leaves the steps without one (to be filled in again), never wrong.
 */
import { SECRETS_STORE, inStore, openSecrets } from './database';

const KEY_NAME = 'automation-secrets';
const PREFIX = 'sealed:v1:';

async function readKey(database: IDBDatabase): Promise<CryptoKey | null> {
  const key = await inStore<unknown>(database, SECRETS_STORE, 'readonly', (store) => store.get(KEY_NAME));
  return key !== null && typeof key === 'object' && 'algorithm' in key ? (key as CryptoKey) : null;
}

async function sealingKey(create: boolean): Promise<CryptoKey | null> {
  const database = await openSecrets();
  try {
    const existing = await readKey(database);
    if (existing || !create) return existing;
    const key = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, [
      'encrypt',
      'decrypt',
    ]);
    // A key written meanwhile by another window wins: keep theirs, so both seal alike.
    await inStore(database, SECRETS_STORE, 'readwrite', (store) => store.add(key, KEY_NAME)).catch(
      () => undefined,
    );
    return await readKey(database);
  } finally {
    database.close();
  }
}

let pendingKey: Promise<CryptoKey | null> | null = null;

function keyForSealing(): Promise<CryptoKey | null> {
  // One creation at a time: two first saves must not make two keys.
  pendingKey ??= sealingKey(true).finally(() => {
    pendingKey = null;
  });
  return pendingKey;
}

export function toBase64(bytes: Uint8Array): string {
  let text = '';
  for (let index = 0; index < bytes.length; index += 0x8000)
    text += String.fromCharCode(...bytes.subarray(index, index + 0x8000));
  return btoa(text);
}

export function fromBase64(text: string): Uint8Array<ArrayBuffer> {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let index = 0; index < raw.length; index += 1) bytes[index] = raw.charCodeAt(index);
  return bytes;
}

export function isSealed(value: unknown): value is string {
  return typeof value === 'string' && value.startsWith(PREFIX);
}

export interface Sealer {
  seal: (secret: string) => Promise<string>;
  open: (value: string) => Promise<string>;
}

/** For a batch of writes: fails when no key can be made, rather than storing a secret in the clear. */
export async function sealer(): Promise<Sealer> {
  const key = await keyForSealing();
  if (!key) throw new Error('No key to seal automation secrets');
  return {
    seal: async (secret) => {
      const iv = crypto.getRandomValues(new Uint8Array(12));
      const sealed = new Uint8Array(
        await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(secret)),
      );
      const joined = new Uint8Array(iv.length + sealed.length);
      joined.set(iv);
      joined.set(sealed, iv.length);
      return PREFIX + toBase64(joined);
    },
    open: (value) => openWith(key, value),
  };
}

async function openWith(key: CryptoKey | null, value: string): Promise<string> {
  if (!key) return '';
  try {
    const joined = fromBase64(value.slice(PREFIX.length));
    const plain = await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: joined.slice(0, 12) },
      key,
      joined.slice(12),
    );
    return new TextDecoder().decode(plain);
  } catch {
    return '';
  }
}

/** For a batch of reads: a value that cannot be opened (key lost or changed) reads as no secret. */
export async function opener(): Promise<(value: string) => Promise<string>> {
  const key = await sealingKey(false).catch(() => null);
  return (value) => openWith(key, value);
}
