// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import { processFiles } from '../run/processFiles';
import { autoRenameOperationConfig, defaultAutoRenameParameters } from './operation';

const input = { fileId: 'a', file: new File(['%PDF'], 'scan.pdf', { type: 'application/pdf' }) };

describe('auto rename names the output as the server says, made safe', () => {
  const original = httpClient.defaults.adapter;
  beforeEach(() => setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null }));
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  it.each<[string, string, string]>([
    [
      'an extended name with a space and €',
      "attachment; filename*=UTF-8''Invoice%20%E2%82%AC%2042.pdf",
      'Invoice € 42.pdf',
    ],
    ['a name climbing out of its folder', 'attachment; filename="../../home/user/.bashrc"', '.bashrc'],
    ['a Windows path', 'attachment; filename="C:\\\\Users\\\\x\\\\report.pdf"', 'report.pdf'],
    ['control characters', "attachment; filename*=UTF-8''a%0Ab%07.pdf", 'ab.pdf'],
    ['nothing left of the name', 'attachment; filename="../"', 'scan.pdf'],
    ['no name at all', 'inline', 'scan.pdf'],
  ])('%s', async (_, disposition, expected) => {
    httpClient.defaults.adapter = replyWith(200, new Blob(['%PDF-1.7'], { type: 'application/pdf' }), {
      'content-disposition': disposition,
    });
    const result = await processFiles(defaultAutoRenameParameters, [input], autoRenameOperationConfig);
    expect(result.outputFiles.map((file) => file.name)).toEqual([expected]);
  });

  it('sends the fallback switch', () => {
    const form = autoRenameOperationConfig.buildFormData({ useFirstTextAsFallback: true }, input.file);
    expect(form.get('useFirstTextAsFallback')).toBe('true');
  });
});
