import { act, cleanup, render, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

import {
  holdForFirstPage,
  releaseFirstPageHold,
  resetFirstPageHoldForTests,
} from '../../files/model/firstPageHold';
import { FormFillProvider } from '../../forms';
import type { FormBackends } from '../../forms/backends';
import { useFormFieldsOf } from './FormFieldLayer';

afterEach(() => {
  cleanup();
  resetFirstPageHoldForTests();
});

function Reader({ file }: { file: File }) {
  useFormFieldsOf(file, 'file-1');
  return null;
}

it("reads the shown file's fields once its first page is drawn, not before", async () => {
  const fetchFields = vi.fn(async () => []);
  const backend = (name: 'pdf-lib' | 'pdfbox') => ({ name, fetchFields, fillForm: vi.fn() });
  const backends = { pdflib: backend('pdf-lib'), pdfbox: backend('pdfbox') } as unknown as FormBackends;
  const file = new File(['%PDF'], 'form.pdf', { type: 'application/pdf' });
  // The viewer holds the page's other reads while it brings up page 1.
  holdForFirstPage();
  render(
    <FormFillProvider backends={backends}>
      <Reader file={file} />
    </FormFillProvider>,
  );
  await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
  expect(fetchFields).not.toHaveBeenCalled();
  act(() => releaseFirstPageHold());
  await waitFor(() => expect(fetchFields).toHaveBeenCalledTimes(1));
  expect(fetchFields).toHaveBeenCalledWith(file);
});
