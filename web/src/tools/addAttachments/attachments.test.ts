// @vitest-environment node
import type { AxiosAdapter, InternalAxiosRequestConfig } from 'axios';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { readBlobText } from '../../lib/readBlob';
import { replyWith } from '../../server/testReplies';
import {
  extractOneAttachment,
  matchArchiveEntry,
  safeAttachmentName,
  saveAttachmentChanges,
} from './attachmentRequests';
import {
  deleteRow,
  pendingChanges,
  renameRow,
  restoreRow,
  rowsFromListing,
  stageFiles,
  type AttachmentRow,
} from './attachmentRows';

const listing = [
  { filename: 'notes.txt', size: 5, contentType: 'text/plain' },
  { filename: 'data/table.csv', size: 9, contentType: 'text/csv' },
];
const file = (name: string, text = name) => new File([text], name);

describe('attachment staging', () => {
  it('stages, renames, deletes and restores, refusing names in use', () => {
    let rows: AttachmentRow[] = rowsFromListing(listing, []);
    const staged = stageFiles(rows, [file('extra.pdf')]);
    expect(staged.error).toBeNull();
    rows = staged.rows;
    expect(stageFiles(rows, [file('NOTES.TXT')]).error).toBe(
      "Attachment with name 'NOTES.TXT' already exists.",
    );
    expect(renameRow(rows, 0, ' extra.PDF ').error).toBe("An attachment named 'extra.PDF' already exists.");

    rows = renameRow(rows, 0, ' memo.txt ').rows;
    expect(rows[0]).toMatchObject({ name: 'memo.txt', status: 'renamed' });
    rows = deleteRow(rows, 1);
    expect(rows[1]!.status).toBe('deleted');
    // A deleted row's name is free again.
    expect(stageFiles(rows, [file('data/table.csv')]).error).toBeNull();
    expect(pendingChanges(rows)).toMatchObject({
      renames: [{ oldName: 'notes.txt', newName: 'memo.txt' }],
      deletions: ['data/table.csv'],
    });
    expect(pendingChanges(rows).additions.map((added) => added.name)).toEqual(['extra.pdf']);

    rows = renameRow(rows, 0, 'notes.txt').rows;
    expect(rows[0]!.status).toBe('existing');
    rows = restoreRow(rows, 1);
    expect(rows[1]!.status).toBe('existing');
    rows = deleteRow(rows, 2);
    expect(rows.map((row) => row.name)).toEqual(['notes.txt', 'data/table.csv']);
  });

  it('keeps staged rows across a newer listing', () => {
    const rows = stageFiles(rowsFromListing(listing, []), [file('extra.pdf')]).rows;
    const relisted = rowsFromListing([{ filename: 'only.txt' }], rows);
    expect(relisted.map((row) => [row.name, row.status])).toEqual([
      ['only.txt', 'existing'],
      ['extra.pdf', 'staged'],
    ]);
  });

  it.each<[string, string[], string, string | null]>([
    ['the exact path', ['a/b.txt', 'b.txt'], 'a/b.txt', 'a/b.txt'],
    ['a percent-encoded entry', ['My%20Notes.txt'], 'my notes.txt', 'My%20Notes.txt'],
    ['back slashes', ['dir\\x.csv'], 'dir/x.csv', 'dir\\x.csv'],
    ['the last segment', ['nested/deep/report.pdf'], 'report.pdf', 'nested/deep/report.pdf'],
    ['nothing matching', ['a.txt'], 'b.txt', null],
  ])('matches %s in the archive', (_, entries, name, expected) => {
    expect(matchArchiveEntry(entries, name)).toBe(expected);
  });

  it.each<[string, string]>([
    ['../../.bashrc', '.bashrc'],
    ['C:\\temp\\evil.exe', 'evil.exe'],
    ['bad\u0001name\u001f.txt', 'badname.txt'],
    // A name ends at its first NUL, as a C reader of it would end it: the type stays .txt.
    ['innocent.txt\u0000.desktop', 'innocent.txt'],
    ['\u0000.desktop', 'attachment'],
    ['../', 'attachment'],
    ['plain.txt', 'plain.txt'],
  ])('an attachment named %s downloads as %s', (name, safe) => {
    expect(safeAttachmentName(name)).toBe(safe);
  });
});

describe('attachment requests', () => {
  const original = httpClient.defaults.adapter;
  let calls: Array<{ path: string; input: string; fields: Record<string, string>; attachments: string[] }>;

  beforeEach(() => {
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    calls = [];
  });
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  function serve(answer: (path: string, input: string) => AxiosAdapter) {
    httpClient.defaults.adapter = async (config: InternalAxiosRequestConfig) => {
      const form = config.data as FormData;
      const input = await readBlobText(form.get('fileInput') as File);
      const fields: Record<string, string> = {};
      form.forEach((value, name) => {
        if (typeof value === 'string') fields[name] = value;
      });
      const path = (config.url ?? '').replace('/api/v1/misc/', '');
      calls.push({
        path,
        input,
        fields,
        attachments: form.getAll('attachments').map((part) => (part as File).name),
      });
      return answer(path, input)(config);
    };
  }

  it('saves in one batch when the server has it', async () => {
    serve(() => replyWith(200, new Blob(['saved'])));
    const saved = await saveAttachmentChanges(
      file('doc.pdf', 'v0'),
      { renames: [{ oldName: 'a', newName: 'b' }], deletions: ['c'], additions: [file('d.txt')] },
      true,
    );
    expect(calls).toEqual([
      {
        path: 'batch-process-attachments',
        input: 'v0',
        fields: {
          opsJson: '{"renames":[{"oldName":"a","newName":"b"}],"deletions":["c"]}',
          convertToPdfA3b: 'true',
        },
        attachments: ['d.txt'],
      },
    ]);
    expect(saved.name).toBe('doc.pdf');
    expect(saved.type).toBe('application/pdf');
  });

  it('without the batch call, renames, deletes and adds step by step, each on the last result', async () => {
    let step = 0;
    serve((path) =>
      path === 'batch-process-attachments' ? replyWith(404, '') : replyWith(200, new Blob([`v${++step}`])),
    );
    const saved = await saveAttachmentChanges(
      file('doc.pdf', 'v0'),
      {
        renames: [
          { oldName: 'a', newName: 'b' },
          { oldName: 'x', newName: 'y' },
        ],
        deletions: ['c'],
        additions: [file('d.txt'), file('e.txt')],
      },
      false,
    );
    expect(calls.map((call) => [call.path, call.input, call.fields, call.attachments])).toEqual([
      ['batch-process-attachments', 'v0', { opsJson: expect.any(String) as string }, ['d.txt', 'e.txt']],
      ['rename-attachment', 'v0', { attachmentName: 'a', newName: 'b' }, []],
      ['rename-attachment', 'v1', { attachmentName: 'x', newName: 'y' }, []],
      ['delete-attachment', 'v2', { attachmentName: 'c' }, []],
      ['add-attachments', 'v3', {}, ['d.txt', 'e.txt']],
    ]);
    expect(await readBlobText(saved)).toBe('v4');
  });

  it('other failures of the batch call are not retried step by step', async () => {
    serve(() => replyWith(500, 'broken'));
    await expect(
      saveAttachmentChanges(file('doc.pdf'), { renames: [], deletions: ['c'], additions: [] }, false),
    ).rejects.toThrow('500');
    expect(calls).toHaveLength(1);
  });

  it('extracts one attachment from the whole archive when the single call is missing', async () => {
    const JSZip = (await import('jszip')).default;
    const zip = new JSZip();
    zip.file('folder/report.txt', 'inside');
    const archive = await zip.generateAsync({ type: 'blob' });
    serve((path) => (path === 'extract-single-attachment' ? replyWith(501, '') : replyWith(200, archive)));
    const one = await extractOneAttachment(file('doc.pdf'), 'folder/report.txt');
    expect([one.name, await readBlobText(one)]).toEqual(['report.txt', 'inside']);
    await expect(extractOneAttachment(file('doc.pdf'), 'missing.txt')).rejects.toThrow(
      "Attachment file 'missing.txt' not found in archive.",
    );
  });
});
