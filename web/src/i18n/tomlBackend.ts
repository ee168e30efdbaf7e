import type { BackendModule, ReadCallback } from 'i18next';

import { parseTranslations, startTranslationParser } from './tomlParsing';

export function translationAddress(code: string, namespace: string): string {
  // Absolute: the same page serves every route, so a relative address would
  // resolve below a nested path such as "/settings/general".
  return `/locales/${code}/${namespace}.toml`;
}

/**
 * One language's file as texts. An urgent file is one the page waits for before it can
 * draw; one read in the background leaves the parse to the worker however long it takes.
 */
export async function readTranslationFile(
  code: string,
  namespace: string,
  { urgent }: { urgent: boolean },
): Promise<Record<string, unknown>> {
  const address = translationAddress(code, namespace);
  // The parser starts while the file is on its way.
  startTranslationParser();
  const reply = await fetch(address);
  if (!reply.ok) throw new Error(`Failed to load translation file: ${address} (${reply.status})`);
  return parseTranslations(await reply.text(), { urgent });
}

/** Loads one translation file per language; the only source of translations. */
export const tomlBackend: BackendModule = {
  type: 'backend',
  init() {},
  read(code: string, namespace: string, callback: ReadCallback) {
    readTranslationFile(code, namespace, { urgent: true })
      .then((resources) => callback(null, resources as never))
      .catch((error: unknown) => callback(error instanceof Error ? error : new Error(String(error)), false));
  },
};
