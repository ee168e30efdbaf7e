import type { BackendModule, ReadCallback } from 'i18next';

import { parseTranslations, startTranslationParser } from './tomlParsing';

export function translationAddress(code: string, namespace: string): string {
  // Absolute: the same page serves every route, so a relative address would
  // resolve below a nested path such as "/settings/general".
  return `/locales/${code}/${namespace}.toml`;
}

/** Loads one translation file per language; the only source of translations. */
export const tomlBackend: BackendModule = {
  type: 'backend',
  init() {},
  read(code: string, namespace: string, callback: ReadCallback) {
    const address = translationAddress(code, namespace);
    // The parser starts while the file is on its way.
    startTranslationParser();
    fetch(address)
      .then(async (reply) => {
        if (!reply.ok) throw new Error(`Failed to load translation file: ${address} (${reply.status})`);
        callback(null, (await parseTranslations(await reply.text())) as never);
      })
      .catch((error: unknown) => callback(error instanceof Error ? error : new Error(String(error)), false));
  },
};
