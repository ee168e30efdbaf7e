import { translate } from '../../i18n/translate';
import { showToast } from '../../ui/toasts/toastStore';
import type { FormBackend, ProviderMode } from '../types';
import { serverFormBackend } from './server';

// The browser back end pulls in PDFium and pdf-lib, so it loads on first use.
export const browserFormBackend: FormBackend = {
  name: 'pdf-lib',
  async fetchFields(file) {
    const { extractFieldsFromBlob } = await import('./pdfium/browserBackend');
    return extractFieldsFromBlob(file);
  },
  async fillForm(file, values, flatten) {
    const { fillFormBlob } = await import('./pdfium/browserBackend');
    const { blob, unwritten } = await fillFormBlob(file, values, flatten);
    // The rest is saved; the person learns which typed values did not stick.
    if (unwritten.length > 0)
      showToast({
        alertType: 'warning',
        title: translate('formFill.unwrittenFields', 'Some form fields could not be saved: {{names}}', {
          names: unwritten.join(', '),
        }),
      });
    return blob;
  },
};

export type FormBackends = Record<ProviderMode, FormBackend>;

export const defaultFormBackends: FormBackends = { pdflib: browserFormBackend, pdfbox: serverFormBackend };

/** A push button's picture as the file draws it, at its widget. */
export interface ButtonAppearance {
  name: string;
  pageIndex: number;
  /** The widget in points from the page's top-left corner, unrotated. */
  x: number;
  y: number;
  width: number;
  height: number;
  dataUrl: string;
}

export async function readButtonAppearances(file: Blob): Promise<ButtonAppearance[]> {
  const { readButtonAppearances: read } = await import('./pdfium/browserBackend');
  return (await read(file)).map(({ name, widget, dataUrl }) => ({
    name,
    pageIndex: widget.pageIndex,
    x: widget.x,
    y: widget.y,
    width: widget.width,
    height: widget.height,
    dataUrl,
  }));
}
