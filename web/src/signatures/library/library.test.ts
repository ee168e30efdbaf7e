import { beforeEach, describe, expect, it, vi } from 'vitest';

import type { SavedSignature } from '../types';
import {
  DEFAULT_SIGNATURE_KEY,
  readBrowserSignatures,
  SIGNATURES_KEY,
  writeBrowserSignatures,
} from './browserLibrary';
import { libraryImagePath } from './libraryImagePath';
import { arrangeEntries, initialsOf, uniqueLabel } from './libraryRules';
import { SignatureLibrary } from './signatureLibrary';
import {
  browserStorage,
  chooseSignatureStorage,
  type LibraryTransport,
  type SignatureStorage,
} from './signatureStorage';

const PNG = 'data:image/png;base64,AAAA';
let counter = 0;

function entry(patch: Partial<SavedSignature> = {}): SavedSignature {
  counter += 1;
  return {
    id: `id-${counter}`,
    type: 'canvas',
    dataUrl: PNG,
    label: `Entry ${counter}`,
    scope: 'localStorage',
    createdAt: 1,
    updatedAt: 1,
    ...patch,
  };
}

function memoryStorage(
  kind: 'server' | 'browser',
  failing: { save?: (e: SavedSignature) => boolean; remove?: boolean } = {},
) {
  const saved: SavedSignature[] = [];
  const removed: string[] = [];
  const storage: SignatureStorage = {
    kind,
    load: () => Promise.resolve([...saved]),
    save: (value) =>
      failing.save?.(value) ? Promise.reject(new Error('no')) : (saved.push(value), Promise.resolve()),
    remove: (id) =>
      failing.remove ? Promise.reject(new Error('no')) : (removed.push(id), Promise.resolve()),
    rename: () => Promise.resolve(),
  };
  return { storage, saved, removed };
}

function library(initial: SavedSignature[], storage: SignatureStorage) {
  let id = 0;
  return new SignatureLibrary(
    {
      storage,
      newId: () => `new-${++id}`,
      now: () => 1000,
      renderText: (text) => Promise.resolve(`data:image/png;text=${text}`),
    },
    initial,
  );
}

beforeEach(() => localStorage.clear());

describe('library rules', () => {
  it.each([
    ['Signature', [], 'Signature'],
    ['  Signature  ', ['signature'], 'Signature 2'],
    ['Signature', ['Signature', 'SIGNATURE 2'], 'Signature 3'],
    ['', [], 'Signature'],
  ])('label %j among %j becomes %j', (wanted, labels, expected) => {
    expect(
      uniqueLabel(
        wanted,
        labels.map((label) => entry({ label })),
      ),
    ).toBe(expected);
  });

  it.each([
    ['Ada Lovelace', 'AL'],
    ['ada', 'A'],
    ['  Ada  King  Lovelace ', 'AL'],
    ['élodie durand', 'ÉD'],
    ['', ''],
  ])('initials of %j are %j', (name, expected) => {
    expect(initialsOf(name)).toBe(expected);
  });

  it('lists the default first and shared signatures apart', () => {
    const [a, b, c] = [entry(), entry(), entry({ scope: 'shared' })];
    expect(arrangeEntries([a!, b!, c!], b!.id)).toEqual({ own: [b, a], shared: [c] });
  });
});

describe('library operations', () => {
  it.each([
    ['browser storage', 'browser' as const, 10],
    ['server storage', 'server' as const, 20],
  ])('with %s the own limit is %d; shared entries do not count', async (_name, kind, limit) => {
    const own = Array.from({ length: limit }, () =>
      entry({ scope: kind === 'server' ? 'personal' : 'localStorage' }),
    );
    const shared = Array.from({ length: 3 }, () => entry({ scope: 'shared' }));
    const full = library([...own, ...shared], memoryStorage(kind).storage);
    expect(await full.save({ type: 'canvas', dataUrl: PNG })).toMatchObject({
      ok: false,
      message: 'Signature limit reached',
    });
    const room = library([...own.slice(1), ...shared], memoryStorage(kind).storage);
    expect(await room.save({ type: 'canvas', dataUrl: PNG })).toMatchObject({ ok: true });
  });

  it.each([
    ['a typed entry without a name', { type: 'text' as const, dataUrl: PNG, signerName: ' ' }],
    ['an image entry without data', { type: 'image' as const, dataUrl: '' }],
  ])('refuses %s as invalid', async (_name, value) => {
    expect(await library([], memoryStorage('browser').storage).save(value)).toMatchObject({
      ok: false,
      message: 'Invalid signature',
    });
  });

  it('gives a new entry its id, unique label, scope and times', async () => {
    const made = library([entry({ label: 'Signature' })], memoryStorage('server').storage);
    const result = await made.save({ type: 'canvas', dataUrl: PNG, label: ' Signature ' });
    expect(result.ok && result.saved).toMatchObject({
      id: 'new-1',
      label: 'Signature 2',
      scope: 'personal',
      createdAt: 1000,
      updatedAt: 1000,
    });
  });

  it('saves Ada Lovelace with her initials AL as a second entry labelled "Initials"', async () => {
    const { storage, saved } = memoryStorage('browser');
    const result = await library([], storage).save(
      { type: 'text', dataUrl: PNG, signerName: 'Ada Lovelace' },
      { withInitials: true, makeDefault: true },
    );
    expect(result.ok).toBe(true);
    expect(saved.map((value) => [value.label, value.signerName, value.dataUrl])).toEqual([
      ['Signature', 'Ada Lovelace', PNG],
      ['Initials', 'AL', 'data:image/png;text=AL'],
    ]);
    expect(localStorage.getItem(DEFAULT_SIGNATURE_KEY)).toBe('new-1');
  });

  it('refuses initials with only one free slot', async () => {
    const nine = Array.from({ length: 9 }, () => entry());
    const result = await library(nine, memoryStorage('browser').storage).save(
      { type: 'text', dataUrl: PNG, signerName: 'Ada Lovelace' },
      { withInitials: true },
    );
    expect(result).toMatchObject({ ok: false, message: 'Saving initials needs two free signature slots.' });
  });

  it.each([
    ['removes the signature again when the initials fail', false, 'Could not save your initials', []],
    [
      'says so when that removal fails too',
      true,
      'Your signature was saved, but your initials were not. Try saving your initials separately.',
      ['Signature'],
    ],
  ])('%s', async (_name, removeFails, message, left) => {
    const { storage } = memoryStorage('browser', {
      save: (value) => value.label === 'Initials',
      remove: removeFails,
    });
    const made = library([], storage);
    const result = await made.save(
      { type: 'text', dataUrl: PNG, signerName: 'Ada Lovelace' },
      { withInitials: true },
    );
    expect(result).toMatchObject({ ok: false, message });
    expect(made.entries.map((value) => value.label)).toEqual(left);
  });

  it('sharing moves the default to the copy, and undoes the copy when the personal entry stays', async () => {
    const personal = entry({ scope: 'personal', label: 'Mine' });
    localStorage.setItem(DEFAULT_SIGNATURE_KEY, personal.id);
    const made = library([personal], memoryStorage('server').storage);
    const result = await made.share(personal.id);
    expect(result.ok && result.saved).toMatchObject({ scope: 'shared', label: 'Mine' });
    expect(made.defaultId).toBe(result.ok ? result.saved?.id : null);

    const failing = memoryStorage('server', { remove: true });
    const stuck = library([entry({ scope: 'personal' })], failing.storage);
    expect(await stuck.share(stuck.entries[0]!.id)).toMatchObject({
      ok: false,
      message: 'Could not share the signature',
    });
    expect(failing.saved).toHaveLength(1);
  });

  it('deleting the default clears it; a failed delete keeps the entry', async () => {
    const value = entry();
    localStorage.setItem(DEFAULT_SIGNATURE_KEY, value.id);
    const made = library([value], memoryStorage('browser').storage);
    expect(await made.remove(value.id)).toMatchObject({ ok: true, entries: [] });
    expect(localStorage.getItem(DEFAULT_SIGNATURE_KEY)).toBeNull();

    const kept = library([value], memoryStorage('browser', { remove: true }).storage);
    expect(await kept.remove(value.id)).toMatchObject({
      ok: false,
      message: 'Could not delete the signature',
      entries: [value],
    });
  });

  it('renaming to a blank or the same label does nothing', async () => {
    const rename = vi.fn(() => Promise.resolve());
    const value = entry({ label: 'Mine' });
    const made = library([value], { ...browserStorage, rename });
    await made.rename(value.id, '  ');
    await made.rename(value.id, 'Mine');
    expect(rename).not.toHaveBeenCalled();
    await made.rename(value.id, ' Other ');
    expect(made.entries[0]!.label).toBe('Other');
  });

  it('renaming to a label another signature holds (any case) takes the first free number', async () => {
    const rename = vi.fn<(id: string, label: string) => Promise<void>>(() => Promise.resolve());
    const [mine, other, numbered] = [
      entry({ label: 'Mine' }),
      entry({ label: 'Other' }),
      entry({ label: 'mine 2' }),
    ];
    const made = library([mine!, other!, numbered!], { ...browserStorage, rename });
    await made.rename(other!.id, 'MINE');
    expect(rename).toHaveBeenLastCalledWith(other!.id, 'MINE 3');
    expect(made.entries.map((saved) => saved.label)).toEqual(['Mine', 'MINE 3', 'mine 2']);
    // Its own label, in another case, is not taken by anyone else.
    await made.rename(mine!.id, 'mine');
    expect(rename).toHaveBeenLastCalledWith(mine!.id, 'mine');
  });
});

describe('browser storage', () => {
  it('keeps the newest first and replaces by id', async () => {
    const [a, b] = [entry(), entry()];
    await browserStorage.save(a!);
    await browserStorage.save(b!);
    await browserStorage.save({ ...a!, label: 'again' });
    expect(readBrowserSignatures().map((value) => value.label)).toEqual(['again', b!.label]);
  });

  it('reads a damaged list as empty', () => {
    localStorage.setItem(SIGNATURES_KEY, '{not json');
    expect(readBrowserSignatures()).toEqual([]);
  });
});

describe('image paths of server entries', () => {
  const origin = 'http://127.0.0.1:8080';
  it.each([
    ['/api/v1/general/signatures/abc.png', '/api/v1/general/signatures/abc.png'],
    ['/api/v1/general/signatures/a/b.png?v=2', '/api/v1/general/signatures/a/b.png?v=2'],
    ['http://127.0.0.1:8080/api/v1/general/signatures/x', '/api/v1/general/signatures/x'],
    ['/api/v1/general/signatures/../../admin/users', null],
    ['/api/v1/general/signatures/%2e%2e/%2e%2e/admin', null],
    ['/api/v1/general/signatures/..%2f..%2fadmin', null],
    ['/api/v1/general/signatures/%252e%252e%252fadmin', '/api/v1/general/signatures/%252e%252e%252fadmin'],
    ['/api/v1/general/signatures/..%5c..%5cadmin', null],
    ['//evil.example/api/v1/general/signatures/x', null],
    ['http://evil.example/api/v1/general/signatures/x', null],
    ['/api/v1/admin/settings', null],
    ['/api/v1/general/signatures/%zz', null],
  ])('%s → %s', (path, expected) => {
    expect(libraryImagePath(path, origin)).toBe(expected);
  });
});

describe('choosing the storage', () => {
  function transport(patch: Partial<LibraryTransport> = {}): LibraryTransport {
    return {
      list: () => Promise.resolve([]),
      save: () => Promise.resolve(),
      remove: () => Promise.resolve(),
      rename: () => Promise.resolve(),
      fetchImage: (path) => Promise.resolve(`data:image/png;path=${path}`),
      serverOrigin: () => 'http://127.0.0.1:8080',
      ...patch,
    };
  }

  it.each([
    ['a 401', Object.assign(new Error('401'), { status: 401 })],
    ['a time-out', new Error('timeout of 3000ms exceeded')],
  ])('falls back to browser storage after %s', async (_name, error) => {
    const list = vi.fn(() => Promise.reject(error));
    writeBrowserSignatures([entry()]);
    const chosen = await chooseSignatureStorage(transport({ list }));
    expect(chosen.storage.kind).toBe('browser');
    expect(chosen.initial).toHaveLength(1);
    expect(list).toHaveBeenCalledWith(3000);
  });

  it('fetches images under the signature folder and skips entries that point elsewhere', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const fetchImage = vi.fn((path: string) => Promise.resolve(`data:image/png;path=${path}`));
    const listed = [
      entry({ dataUrl: '/api/v1/general/signatures/1' }),
      entry({ dataUrl: '/api/v1/general/signatures/../../user/delete-account' }),
      entry({ dataUrl: PNG }),
    ];
    const chosen = await chooseSignatureStorage(
      transport({ list: () => Promise.resolve(listed), fetchImage }),
    );
    expect(chosen.storage.kind).toBe('server');
    expect(chosen.initial.map((value) => value.dataUrl)).toEqual([
      'data:image/png;path=/api/v1/general/signatures/1',
      PNG,
    ]);
    expect(fetchImage).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalled();
    warn.mockRestore();
  });

  it('moves browser entries to the server one by one; failed ones stay for the next load', async () => {
    const [a, b, c] = [entry(), entry(), entry()];
    writeBrowserSignatures([a!, b!, c!]);
    const uploaded: string[] = [];
    const save = (value: SavedSignature) => {
      if (value.id === b!.id) return Promise.reject(new Error('500'));
      uploaded.push(value.id);
      return Promise.resolve();
    };
    await chooseSignatureStorage(transport({ save }));
    expect(uploaded).toEqual([a!.id, c!.id]);
    expect(readBrowserSignatures().map((value) => value.id)).toEqual([b!.id]);

    // The next load uploads only what is left.
    uploaded.length = 0;
    await chooseSignatureStorage(
      transport({ save: (value) => (uploaded.push(value.id), Promise.resolve()) }),
    );
    expect(uploaded).toEqual([b!.id]);
    expect(localStorage.getItem(SIGNATURES_KEY)).toBeNull();
  });
});
