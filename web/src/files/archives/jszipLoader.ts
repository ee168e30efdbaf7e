import type JSZipType from 'jszip';

export type JSZip = JSZipType;
export type JSZipConstructor = typeof JSZipType;
export type JSZipObject = JSZipType.JSZipObject;

let loading: Promise<JSZipConstructor> | null = null;

/** JSZip, loaded on first use; a failed load is forgotten so the next use retries. */
export function loadJSZip(): Promise<JSZipConstructor> {
  loading ??= import('jszip')
    .then((module) => module.default)
    .catch((error: unknown) => {
      loading = null;
      throw error;
    });
  return loading;
}
