// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import type { TarnwellFileStub } from '../../files/model';
import { field } from '../../forms/testing/fieldFixtures';
import { filledFormName, formBarVisible, type FormBarInputs } from './formBarRules';
import { FormSavePath } from './formSavePath';

const shown: FormBarInputs = {
  formToolActive: false,
  loading: false,
  fields: [field('name')],
  fieldsForFileId: 'a',
  shownFileId: 'a',
  dismissedFileId: null,
};

describe('the form bar shows', () => {
  it.each<[string, Partial<FormBarInputs>, boolean]>([
    ['for a file with a text field', {}, true],
    ['not while the Form Editor is open', { formToolActive: true }, false],
    ['not while fields load', { loading: true }, false],
    ['not for fields of another file', { fieldsForFileId: 'b' }, false],
    ['not once dismissed for this file', { dismissedFileId: 'a' }, false],
    ['again when another file is shown', { dismissedFileId: 'old' }, true],
    [
      'not for signature-only forms',
      { fields: [field('sig', { type: 'signature' }), field('go', { type: 'button' })] },
      false,
    ],
    ['not without fields', { fields: [] }, false],
  ])('%s', (_name, change, expected) => {
    expect(formBarVisible({ ...shown, ...change })).toBe(expected);
  });

  it.each([
    ['report.pdf', 'report.pdf'],
    ['', 'filled-form.pdf'],
    [undefined, 'filled-form.pdf'],
  ])('downloads %j as %j', (name, expected) => {
    expect(filledFormName(name)).toBe(expected);
  });
});

const parent: TarnwellFileStub = {
  id: 'p',
  name: 'form.pdf',
  originalFileId: 'p',
  versionNumber: 1,
  toolHistory: [],
};

function savePath(currentFileId: string | null = 'p') {
  const consumeFiles = vi.fn(async () => ['child']);
  const path = new FormSavePath(() => ({
    currentFileId,
    getStub: () => parent,
    consumeFiles,
    pageMetadata: async () => null,
  }));
  return { path, consumeFiles };
}

const pdf = () => new Blob(['%PDF-1.7']);
const storedStub = (consumeFiles: ReturnType<typeof savePath>['consumeFiles']) =>
  (consumeFiles.mock.calls.at(-1) as unknown as [string[], File[], TarnwellFileStub[]])[2][0]!;
const storedId = (consumeFiles: ReturnType<typeof savePath>['consumeFiles']) => storedStub(consumeFiles).id;

describe('the form save path', () => {
  it('completes only once the viewer shows the new version', async () => {
    const { path, consumeFiles } = savePath();
    let done = false;
    const saving = path.save(pdf()).then(() => (done = true));
    await vi.waitFor(() => expect(consumeFiles).toHaveBeenCalled());
    path.documentLoaded('p');
    await Promise.resolve();
    expect(done).toBe(false);
    path.documentLoaded(storedId(consumeFiles));
    await saving;
    expect(storedStub(consumeFiles).toolHistory!.at(-1)!.toolId).toBe('formFill');
  });

  it('refuses a second save while one is stored, and saves without an open file', async () => {
    const { path } = savePath();
    const first = path.save(pdf());
    await expect(path.save(pdf())).rejects.toThrow('A form save is already in progress.');
    path.close();
    await expect(first).rejects.toThrow('The viewer closed before the form finished saving.');
    await expect(savePath(null).path.save(pdf())).rejects.toThrow('No PDF is open.');
  });

  it('a later save replaces the earlier wait', async () => {
    const { path, consumeFiles } = savePath();
    const first = path.save(pdf());
    await vi.waitFor(() => expect(consumeFiles).toHaveBeenCalledTimes(1));
    const second = path.save(pdf());
    await expect(first).rejects.toThrow('The pending document load was replaced.');
    await vi.waitFor(() => expect(consumeFiles).toHaveBeenCalledTimes(2));
    path.documentLoaded(storedId(consumeFiles));
    await second;
  });
});
