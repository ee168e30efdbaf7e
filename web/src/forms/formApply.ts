// Hands a filled or redesigned PDF to the viewer, which stores it as a new version.
import { translate } from '../i18n/translate';

export const FORM_APPLY_EVENT = 'formfill:apply';

export interface FormApplyDetail {
  blob: Blob;
  complete: (save: Promise<unknown>) => void;
}

/** Resolves when the viewer has saved; fails at once when no viewer takes the event. */
export function sendFormApply(blob: Blob): Promise<void> {
  let save: Promise<unknown> | null = null;
  const detail: FormApplyDetail = {
    blob,
    complete: (promise) => {
      save = promise;
    },
  };
  window.dispatchEvent(new CustomEvent<FormApplyDetail>(FORM_APPLY_EVENT, { detail }));
  const taken = save as Promise<unknown> | null;
  if (!taken)
    return Promise.reject(
      new Error(translate('formFill.viewerNotReady', 'The PDF viewer is not ready to save.')),
    );
  return taken.then(() => undefined);
}
