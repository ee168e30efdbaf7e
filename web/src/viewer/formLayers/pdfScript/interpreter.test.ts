// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { OVER_BUDGET, runPdfScript, UNSUPPORTED, type ScriptHost } from './interpreter';

function host(): ScriptHost & { calls: string[] } {
  const calls: string[] = [];
  return {
    calls,
    print: () => calls.push('print'),
    save: () => calls.push('save'),
    close: () => calls.push('close'),
    resetForm: () => calls.push('reset'),
    openUrl: (url) => calls.push(`open ${url}`),
    log: (message) => calls.push(message),
  };
}

describe('running PDF scripts', () => {
  it.each([
    ['app.alert("Hello " + "there");', ['[PDF JS] alert: Hello there']],
    ['app.alert({ cMsg: "Named", nIcon: 3 });', ['[PDF JS] alert: Named']],
    ['this.print();', ['print']],
    ['var n = doc.numPages; app.alert("pages: " + n + 1);', ['[PDF JS] alert: pages: 11']],
    ['app.alert(1 + 2);', ['[PDF JS] alert: 3']],
    ['app.execMenuItem("Save"); app.execMenuItem("Print"); app.execMenuItem("Quit");', ['save', 'print']],
    [
      'doc.submitForm({ cURL: "https://example.org/form" }); this.getURL("mailto:a@b.c");',
      ['open https://example.org/form', 'open mailto:a@b.c'],
    ],
    ['app.beep(0); var answer = app.response("q"); doc.getField("x"); this.resetForm();', ['reset']],
  ])('runs %s', (source, expected) => {
    const target = host();
    expect(runPdfScript(source, target).status).toBe('ran');
    expect(target.calls).toEqual(expected);
  });

  it('lets a script set the event result and value', () => {
    const outcome = runPdfScript('event.rc = false; event.value = "A" + 1;', host());
    expect(outcome).toMatchObject({ status: 'ran', event: { rc: false, value: 'A1', willCommit: false } });
  });

  it.each([
    ['window.location = "x"', 'window'],
    ['app.alert(WINDOW)', 'window'],
    ['(0, eval)("1")', 'eval'],
    ['var f = Function', 'function'],
    ['app.alert(globalThis)', 'globalthis'],
    ['x.__proto__', '__proto__'],
  ])('refuses %s for the keyword %s with the exact log text', (source, keyword) => {
    const target = host();
    expect(runPdfScript(source, target).status).toBe('blocked');
    expect(target.calls).toEqual([
      `[PDF JS] Execution blocked: Script contains suspicious keyword "${keyword}".`,
    ]);
  });

  it.each([
    ['string-built constructor escape', '[]["constr" + "uctor"]["constr" + "uctor"]("return this")()'],
    ['an endless loop', 'while (1) {}'],
    ['a member of our own objects by index', 'app["alert"]("x")'],
    ['reading a listed function without calling it', 'var p = app.print; p();'],
    ['calling an unlisted member', 'app.launchURL("https://example.org")'],
    ['assigning elsewhere', 'doc.dirty = true'],
    ['an unknown global', 'app.alert(navigator.userAgent)'],
    ['a conditional', 'if (event.value) app.alert("x")'],
    ['an arrow', 'var f = () => 1'],
    ['a template with an expression', 'app.alert(`a${1}`)'],
    ['redefining a host object', 'var app = 1'],
    ['a regular expression', 'app.alert(/a/)'],
    ['a keyword spelled with an escape', 'var a = 1; \\u0069f (a) app.alert(a)'],
    ['an operator of another kind', 'event.value = 2 * 3'],
  ])('runs nothing of %s', (_, source) => {
    const target = host();
    const print = vi.spyOn(target, 'print');
    expect(runPdfScript(`this.print(); ${source}`, target)).toEqual({
      status: 'blocked',
      reason: UNSUPPORTED,
    });
    expect(print).not.toHaveBeenCalled();
    expect(target.calls).toEqual([UNSUPPORTED]);
  });

  it('only logs a syntax error', () => {
    const target = host();
    expect(runPdfScript('app.alert(', target).status).toBe('failed');
    expect(target.calls[0]).toMatch(/^\[PDF JS\] Script error:/);
  });

  const doubled = (times: number) => `var s = "https://example.org/?"; ${'var s = s + s; '.repeat(times)}`;
  const sharedGraph = (levels: number) =>
    `var a0 = [1, 1]; ${Array.from({ length: levels }, (_, i) => `var a${i + 1} = [a${i}, a${i}];`).join(' ')}`;

  // A script ends at its first step past a limit, before the page's memory or stack goes.
  it.each([
    ['a 5.5 KB nest of parentheses', `app.alert(${'('.repeat(2750)}1${')'.repeat(2750)});`],
    ['a chain of 3,200 additions', `event.value = "a"${' + "a"'.repeat(3200)};`],
    ['a chain of 3,200 assignments', `${'event.value = '.repeat(3200)}1;`],
    ['3,000 unary pluses', `app.alert(${'+ '.repeat(3000)}1);`],
    ['an array of 24 shared levels shown', `${sharedGraph(24)} app.alert(a24);`],
    [
      'an array nested 5,000 deep through variables',
      `var a = [1]; ${'var a = [a]; '.repeat(5000)}app.alert(a);`,
    ],
    ['a string doubled 30 times to open', `${doubled(30)}this.getURL(s);`],
    ['a 256 KiB string shown 100 times', `${doubled(14)}${'app.alert(s); '.repeat(100)}`],
  ])('ends %s as over its budget', (_, source) => {
    const target = host();
    expect(runPdfScript(source, target)).toEqual({ status: 'blocked', reason: OVER_BUDGET });
    expect(target.calls.at(-1)).toBe(OVER_BUDGET);
    expect(target.calls.filter((call) => call.startsWith('open'))).toEqual([]);
    expect(target.calls.join('').length).toBeLessThan(64 * 1024 * 1024);
  });

  it('runs a script within its budget to the end', () => {
    const target = host();
    expect(
      runPdfScript(`${doubled(10)}${sharedGraph(8)} app.alert(a8); this.getURL(s);`, target).status,
    ).toBe('ran');
    expect(target.calls.at(-1)).toMatch(/^open https:\/\/example\.org\/\?https/);
  });
});
