import { runPdfScript, type ScriptHost } from '../../src/viewer/formLayers/pdfScript/interpreter';
import { decode, encode, expectThat, type FuzzTarget } from '../target';

const SCRIPTS = [
  'app.alert("Hello");',
  'app.alert({ cMsg: "Named", nIcon: 3 });',
  'event.rc = false;',
  'event.value = "a" + 1 + 2;',
  'var a = "x"; var b = a + a; event.value = b;',
  'var list = [1, "two", [3]]; app.alert(list);',
  'this.print(); doc.save(); app.execMenuItem("Print");',
  'this.getURL("https://example.org/form"); doc.submitForm({ cURL: "mailto:a@example.org" });',
  'doc.resetForm(); app.beep(0); var r = app.response("Name?"); event.value = r;',
  'var o = { a: 1, "b": [2, 3] }; app.alert(o);',
  '`plain template`;',
];

/** Each outward call is answered at once; what the script hands over is measured. */
function host(): ScriptHost & { longest: number } {
  const measured = {
    longest: 0,
    print() {},
    save() {},
    close() {},
    resetForm() {},
    openUrl(url: string) {
      measured.longest = Math.max(measured.longest, url.length);
    },
    log(message: string) {
      measured.longest = Math.max(measured.longest, message.length);
    },
  };
  return measured;
}

export const pdfScript: FuzzTarget = {
  name: 'pdf-script',
  maxLength: 128 * 1024,
  tokens: [
    '(',
    ')',
    '[',
    ']',
    '{a:',
    '}',
    '+',
    ' + a',
    'a + ',
    '=',
    'event.value = ',
    'var a = a + a;\n',
    'var a = [a, a];\n',
    '"x"',
    ';',
    '\n',
    '\u2028',
    'app.alert(',
    'this.getURL(',
    'event.rc',
    '`',
    '//',
    '/*',
    '*/',
    '\\',
    '-',
    '!',
    '?',
    ':',
    ',',
    'a',
  ],
  async seeds() {
    return SCRIPTS.map(encode);
  },
  run(input) {
    const measured = host();
    const outcome = runPdfScript(decode(input), measured);
    expectThat(
      ['ran', 'blocked', 'failed'].includes(outcome.status),
      `an outcome of its own: ${outcome.status}`,
    );
    // What a script hands to the page is as small as the budget allows.
    expectThat(measured.longest <= 4 * 1024 * 1024, `a script handed over ${measured.longest} characters`);
  },
};
