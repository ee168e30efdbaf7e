import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyInTurn, replyWith } from '../../server/testReplies';
import { multiFileOperation, singleFileOperation } from '../../tools/framework/operationBuilders';
import { PANEL_RULES, sendOperation, type SendRules } from '../../tools/run/sendOperation';
import { PREFERENCES_KEY } from '../../ui/preferences/preferences';
import { chainStepRules } from './runStep';

type None = Record<string, never>;
const rotate = singleFileOperation<None>({
  operationType: 'rotate',
  endpoint: '/api/v1/general/rotate-pdf',
  defaultParameters: {},
  toApiParams: () => ({}),
  filePrefix: 'turned_',
});
const handled = singleFileOperation<None>({
  ...rotate,
  responseHandler: (body) => new File([body], 'handled.pdf', { type: 'application/pdf' }),
});
const merge = multiFileOperation<None>({
  operationType: 'merge',
  endpoint: '/api/v1/general/merge-pdfs',
  defaultParameters: {},
  toApiParams: () => ({}),
});

const pdf = () => replyWith(200, new Blob(['%PDF-1.7 out'], { type: 'application/pdf' }));
const refused = () => replyWith(500, new Blob(['Out of disk space'], { type: 'text/plain' }));
async function zipped(...names: string[]) {
  const zip = new JSZip();
  for (const name of names) zip.file(name, `%PDF-1.7 ${name}`);
  return replyWith(200, await zip.generateAsync({ type: 'blob', mimeType: 'application/zip' }), {
    'content-type': 'application/zip',
  });
}
const inputs = (...names: string[]) =>
  names.map((name) => ({ fileId: name, file: new File(['%PDF-1.7 in'], name, { type: 'application/pdf' }) }));

/** What a run gave: its output names and the inputs it set aside, or why it failed. */
async function outcome(run: Promise<{ outputs: File[]; failedInputs: Array<{ name: string }> }>) {
  try {
    const sent = await run;
    return {
      outputs: sent.outputs.map((file) => file.name.replace(/^response_\d+/, 'response_<time>')),
      setAside: sent.failedInputs.map((input) => input.name),
    };
  } catch (error) {
    return { fails: (error as Error).message };
  }
}

// A panel's run and an automation step send through the same core; these are the rules they differ in.
describe('a panel run and an automation step on the same replies', () => {
  const original = httpClient.defaults.adapter;
  beforeEach(() => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    localStorage.setItem(PREFERENCES_KEY, JSON.stringify({ autoUnzip: false }));
  });
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
    localStorage.removeItem(PREFERENCES_KEY);
    vi.restoreAllMocks();
  });

  const chain = chainStepRules('Clean_');
  it.each<
    [
      string,
      typeof rotate | typeof merge,
      () => Promise<ReturnType<typeof replyWith>>,
      string[],
      SendRules,
      object,
    ]
  >([
    [
      'one of two files refused: the panel keeps the other',
      rotate,
      async () => replyInTurn(pdf(), refused()),
      ['a.pdf', 'b.pdf'],
      PANEL_RULES,
      { outputs: ['turned_a.pdf'], setAside: ['b.pdf'] },
    ],
    [
      'one of two files refused: the step fails with it',
      rotate,
      async () => replyInTurn(pdf(), refused()),
      ['a.pdf', 'b.pdf'],
      chain,
      { fails: 'Request failed with status code 500' },
    ],
    [
      'an archive while unzipping is off: the panel keeps it',
      merge,
      () => zipped('p_1.pdf', 'p_2.pdf'),
      ['a.pdf', 'b.pdf'],
      PANEL_RULES,
      { outputs: ['a.zip'], setAside: [] },
    ],
    [
      'an archive while unzipping is off: the step unpacks it under the chain’s prefix',
      merge,
      () => zipped('p_1.pdf', 'p_2.pdf'),
      ['a.pdf', 'b.pdf'],
      chain,
      { outputs: ['Clean_1.pdf', 'Clean_2.pdf'], setAside: [] },
    ],
    [
      'a PDF: the panel names it with the tool’s prefix',
      rotate,
      async () => pdf(),
      ['a.pdf'],
      PANEL_RULES,
      { outputs: ['turned_a.pdf'], setAside: [] },
    ],
    [
      'a PDF: the step names it with the chain’s prefix',
      rotate,
      async () => pdf(),
      ['a.pdf'],
      chain,
      { outputs: ['Clean_a.pdf'], setAside: [] },
    ],
    [
      'a tool with its own reply handler: the panel uses it',
      handled,
      async () => pdf(),
      ['a.pdf'],
      PANEL_RULES,
      { outputs: ['handled.pdf'], setAside: [] },
    ],
    [
      'a tool with its own reply handler: the step reads the reply itself',
      handled,
      async () => pdf(),
      ['a.pdf'],
      chain,
      { outputs: ['Clean_a.pdf'], setAside: [] },
    ],
  ])('%s', async (_case, config, server, names, rules, expected) => {
    httpClient.defaults.adapter = await server();
    expect(await outcome(sendOperation(config as typeof rotate, {}, inputs(...names), rules))).toEqual(
      expected,
    );
  });
});
