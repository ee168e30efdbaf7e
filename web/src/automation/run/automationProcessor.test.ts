// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  FAKE_REGISTRY,
  installFakeServer,
  inputPdf,
  pdfReply,
  zipReply,
  type Reply,
} from '../testing/fakeTools';
import type { AutomationChain } from '../types';
import { automationProcessor } from './automationProcessor';

let server: ReturnType<typeof installFakeServer>;
let replies: Record<string, () => Reply | Promise<Reply>>;
let ready: Record<string, Reply>;

beforeEach(() => {
  replies = {};
  ready = {};
  server = installFakeServer(
    (path, posted) => ready[path] ?? pdfReply(`%PDF-1.7 from ${path} ${posted.fields.length}`),
  );
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  server.restore();
  vi.restoreAllMocks();
});

async function script(entries: Record<string, () => Reply | Promise<Reply>>) {
  replies = entries;
  for (const [path, make] of Object.entries(replies)) ready[path] = await make();
}

const chain = (name: string | undefined, ...operations: AutomationChain['operations']): AutomationChain => ({
  name,
  operations,
});
const step = (operation: string, parameters: Record<string, unknown> = {}) => ({ operation, parameters });

function run(config: AutomationChain, files = [inputPdf('report.pdf')]) {
  const events: string[] = [];
  const result = automationProcessor(
    {
      automationConfig: config,
      onStepStart: (index, operation) => events.push(`start ${index} ${operation}`),
      onStepComplete: (index, outputs) =>
        events.push(`done ${index} ${outputs.map((file) => file.name).join(',')}`),
      onStepError: (index, message) => events.push(`error ${index} ${message}`),
    },
    files,
    FAKE_REGISTRY,
  );
  return { events, result };
}

const names = async (pending: Promise<{ files: Array<{ file: File }> }>) =>
  (await pending).files.map(({ file }) => file.name);

describe('a chain run', () => {
  it('names only the last step’s outputs with the chain’s prefix', async () => {
    const { result, events } = run(chain('Clean', step('sanitize'), step('compress')));
    expect(await names(result)).toEqual(['Clean_report.pdf']);
    expect(
      server.posted.map((post) => [post.path, post.fields.find(([name]) => name === 'fileInput')?.[1]]),
    ).toEqual([
      ['/api/v1/security/sanitize-pdf', '<report.pdf>'],
      ['/api/v1/misc/compress-pdf', '<report.pdf>'],
    ]);
    expect(events).toEqual([
      'start 0 sanitize',
      'done 0 report.pdf',
      'start 1 compress',
      'done 1 Clean_report.pdf',
    ]);
    expect((await result).consumedAllInputs).toBe(true);
  });

  it('uses "automated_" for a chain without a name', async () => {
    expect(await names(run(chain(undefined, step('sanitize'), step('compress'))).result)).toEqual([
      'automated_report.pdf',
    ]);
    expect(await names(run(chain('', step('sanitize'))).result)).toEqual(['automated_report.pdf']);
  });

  it('sends one request per file to a per-file tool and one with all files to a multi-file tool', async () => {
    const files = [inputPdf('a.pdf'), inputPdf('b.pdf')];
    expect(await names(run(chain('X', step('sanitize'), step('merge')), files).result)).toEqual(['X_a.pdf']);
    expect(
      server.posted.map((post) => post.fields.filter(([name]) => name === 'fileInput').map(([, v]) => v)),
    ).toEqual([['<a.pdf>'], ['<b.pdf>'], ['<a.pdf>', '<b.pdf>']]);
  });

  it('overlays the step’s parameters on the tool’s defaults and follows an endpoint rule', async () => {
    await run(chain('X', step('compress', { compressionLevel: 9 }), step('convert'))).result;
    expect(server.posted[0]!.fields).toContainEqual(['compressionLevel', '9']);
    expect(server.posted[1]!.path).toBe('/api/v1/convert/pdf/pdfa');
  });

  it('unpacks an archive reply and renames its files after the prefix', async () => {
    await script({
      '/api/v1/general/split-pages': () => zipReply({ 'a_b.pdf': '%PDF-1 b', 'c.pdf': '%PDF-1 c' }),
    });
    expect(await names(run(chain('X', step('sanitize'), step('split'))).result)).toEqual([
      'X_b.pdf',
      'X_c.pdf',
    ]);
  });

  it('keeps an archive holding a web page whole, under a time-stamped name', async () => {
    await script({
      '/api/v1/general/split-pages': () => zipReply({ 'index.html': '<p>x</p>', 'a.pdf': '%PDF-1' }),
    });
    const [name] = await names(run(chain('X', step('split'))).result);
    expect(name).toMatch(/^response_\d+\.zip$/);
  });

  it('takes the server’s name for tools that keep it, and a custom tool’s own files', async () => {
    await script({
      '/api/v1/misc/auto-rename': () =>
        pdfReply('%PDF-1 renamed', { 'content-disposition': 'attachment; filename="Invoice 7.pdf"' }),
    });
    expect(await names(run(chain('X', step('autoRename'))).result)).toEqual(['Invoice 7.pdf']);
    expect(await names(run(chain('X', step('sanitize'), step('reverse'))).result)).toEqual(['fdp.troper']);
  });

  it('sends an encryption step’s password', async () => {
    await run(chain('Lock', step('addPassword', { password: 'hunter2', ownerPassword: '' }))).result;
    expect(server.posted[0]!.fields).toContainEqual(['password', 'hunter2']);
  });
});

describe('a chain that fails', () => {
  it('stops at the failing step with its number and the server’s message, keeping nothing', async () => {
    await script({
      '/api/v1/misc/compress-pdf': () => ({
        status: 500,
        data: new Blob([JSON.stringify({ message: 'Compression engine crashed' })], {
          type: 'application/json',
        }),
        headers: { 'content-type': 'application/json' },
      }),
    });
    const { result, events } = run(chain('X', step('sanitize'), step('compress'), step('sanitize')));
    await expect(result).rejects.toThrow(
      /^Automation step 2 failed: compress operation failed: Compression engine crashed$/,
    );
    expect(events).toEqual([
      'start 0 sanitize',
      'done 0 report.pdf',
      'start 1 compress',
      'error 1 compress operation failed: Compression engine crashed',
    ]);
    expect(server.posted).toHaveLength(2);
  });

  const htmlPage = '<!doctype html><html><body>OCR engine missing</body></html>';
  it.each([
    [
      'an empty reply',
      'sanitize',
      '/api/v1/security/sanitize-pdf',
      { data: new Blob([]) },
      'sanitize operation failed: /api/v1/security/sanitize-pdf returned an empty output',
    ],
    [
      'an error page sent with 200 where a PDF belongs',
      'ocr',
      '/api/v1/misc/ocr-pdf',
      { data: new Blob([htmlPage], { type: 'text/html' }), headers: { 'content-type': 'text/html' } },
      'ocr operation failed: Response is not a valid PDF',
    ],
  ])('fails on %s', async (_case, operation, path, reply: Reply, message) => {
    await script({ [path]: () => reply });
    const { result } = run(chain('X', step(operation)));
    await expect(result).rejects.toThrow(`Automation step 1 failed: ${message}`);
  });

  it('accepts a PDF whose header comes after some leading bytes, and a path that does not promise a PDF', async () => {
    await script({
      '/api/v1/security/sanitize-pdf': () => pdfReply(`${' '.repeat(900)}%PDF-1.7`),
      '/api/v1/convert/pdf/img': () => ({
        data: new Blob(['PNG bytes'], { type: 'image/png' }),
        headers: { 'content-type': 'image/png' },
      }),
    });
    expect(await names(run(chain('X', step('sanitize'))).result)).toEqual(['X_report.pdf']);
    expect(await names(run(chain('X', step('convert', { toExtension: 'png' }))).result)).toEqual([
      'X_report.pdf',
    ]);
  });

  it.each([
    ['no steps', [], 'No operations in automation'],
    [
      'a step that produces no files',
      [step('nothing')],
      'Automation step 1 failed: nothing operation failed: The step produced no files',
    ],
    [
      'a tool nobody has',
      [step('sanitize'), step('bogus')],
      'Automation step 2 failed: Tool operation not supported: bogus',
    ],
    [
      'a tool named like an object member',
      [step('constructor')],
      'Automation step 1 failed: Tool operation not supported: constructor',
    ],
  ])('fails with %s', async (_case, operations, message) => {
    await expect(run(chain('X', ...operations)).result).rejects.toThrow(message);
  });

  it.each([
    ['an encryption step without any password', step('addPassword', { password: '', ownerPassword: '' })],
    ['a step whose settings the tool refuses', step('compress', { compressionLevel: 0 })],
  ])('refuses %s before sending anything', async (_case, unready) => {
    const { result, events } = run(chain('X', step('sanitize'), unready));
    await expect(result).rejects.toThrow(/^Automation step 2 failed: Fill in the required settings\.$/);
    expect(server.posted).toEqual([]);
    expect(events).toEqual(['error 1 Fill in the required settings.']);
  });

  it('sends an owner password alone', async () => {
    await run(chain('X', step('addPassword', { password: '', ownerPassword: 'owner' }))).result;
    expect(server.posted[0]!.fields).toContainEqual(['ownerPassword', 'owner']);
  });
});
