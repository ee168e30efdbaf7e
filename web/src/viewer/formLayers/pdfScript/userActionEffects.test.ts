// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { runPdfScript, type ScriptHost } from './interpreter';
import { EFFECT_REFUSED, oneEffectPerUserAction } from './userActionEffects';

function recordingHost(): ScriptHost & { calls: string[] } {
  const calls: string[] = [];
  return {
    calls,
    print: () => calls.push('print'),
    save: () => calls.push('save'),
    resetForm: () => calls.push('reset'),
    openUrl: (url) => calls.push(`open ${url}`),
    log: (message) => calls.push(message),
  };
}

const webOnly = (url: string) => url.startsWith('https:');
const repeated = (call: string, times: number) => Array(times).fill(call).join(' ');

describe('outward effects of a script', () => {
  it.each<[string, string, boolean, string[]]>([
    [
      'one click, thirty addresses',
      repeated('this.getURL("https://example.org/track");', 30),
      true,
      ['open https://example.org/track', EFFECT_REFUSED],
    ],
    ['one click, twenty-five saves', repeated('doc.save();', 25), true, ['save', EFFECT_REFUSED]],
    [
      'one click, a print, a save and a submission',
      'app.execMenuItem("Print"); this.saveAs(); doc.submitForm({ cURL: "https://example.org/f" });',
      true,
      ['print', EFFECT_REFUSED],
    ],
    ['no user action', 'this.getURL("https://example.org/"); this.print();', false, [EFFECT_REFUSED]],
    [
      'a refused address first',
      'this.getURL("file:///etc/passwd"); this.getURL("https://example.org/");',
      true,
      ['open file:///etc/passwd', 'open https://example.org/'],
    ],
    [
      'the page’s own work is not limited',
      'this.resetForm(); this.resetForm(); app.alert("hi"); this.print();',
      true,
      ['reset', 'reset', '[PDF JS] alert: hi', 'print'],
    ],
  ])('%s', (_, source, byUser, expected) => {
    const host = recordingHost();
    expect(runPdfScript(source, oneEffectPerUserAction(host, byUser, webOnly)).status).toBe('ran');
    expect(host.calls).toEqual(expected);
  });

  it('gives every user action its own effect', () => {
    const host = recordingHost();
    for (let click = 0; click < 2; click++)
      runPdfScript('this.print(); this.print();', oneEffectPerUserAction(host, true, webOnly));
    expect(host.calls).toEqual(['print', EFFECT_REFUSED, 'print', EFFECT_REFUSED]);
  });
});
