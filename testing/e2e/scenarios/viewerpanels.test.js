// The viewer's side panels in the real shell: a handed-over portfolio opens its file
// list by itself (once: not again after a trip to the file editor), and previewing its
// HTML member shows the page in a frame that runs none of its script and fetches none
// of its pictures; Read Aloud
// offers English in its three forms; a form button's allowed script runs and an
// escape through string building does nothing; a button whose script asks for thirty
// web pages opens one per click, and none when a page script clicks it.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

import { By } from 'selenium-webdriver';

import { viewerWith } from '../lib/annotate.js';
import { App, runDirectly } from '../lib/app.js';
import { recordOpenedAddresses } from '../lib/desktop-handler.js';
import { OPENED_FILES } from '../lib/open-files.js';
import { CLICK_TEXT as CLICK } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

/** A one-page PDF marked as a portfolio, with the given members (uncompressed). */
function portfolioPdf(members) {
  const objects = [];
  const add = (text) => {
    objects.push(text);
    return objects.length;
  };
  const catalog = add(null);
  const pages = add(null);
  const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
  const content = 'BT /F1 24 Tf 72 700 Td (Portfolio cover) Tj ET';
  const contents = add(`<< /Length ${content.length} >>\nstream\n${content}\nendstream`);
  const page = add(
    `<< /Type /Page /Parent ${pages} 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 ${font} 0 R >> >> /Contents ${contents} 0 R >>`,
  );
  const sorted = [...members].sort((a, b) => a.name.localeCompare(b.name));
  const pairs = sorted.map((member) => {
    const bytes = Buffer.from(member.text, 'latin1');
    const stream = add(
      `<< /Type /EmbeddedFile /Subtype /${member.type.replace('/', '#2F')} /Length ${bytes.length} /Params << /Size ${bytes.length} >> >>\nstream\n${member.text}\nendstream`,
    );
    const spec = add(
      `<< /Type /Filespec /F (${member.name}) /UF (${member.name}) /EF << /F ${stream} 0 R >> >>`,
    );
    return `(${member.name}) ${spec} 0 R`;
  });
  const tree = add(`<< /Names [${pairs.join(' ')}] >>`);
  objects[catalog - 1] =
    `<< /Type /Catalog /Pages ${pages} 0 R /Names << /EmbeddedFiles ${tree} 0 R >> /Collection << /Type /Collection >> >>`;
  objects[pages - 1] = `<< /Type /Pages /Kids [${page} 0 R] /Count 1 >>`;
  let body = '%PDF-1.7\n';
  const offsets = [];
  objects.forEach((object, index) => {
    offsets.push(body.length);
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
  });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  body += offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('');
  body += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

/** A one-page form with two push buttons running the given scripts. */
function buttonFormPdf(buttons) {
  const hex = (text) => `<${Buffer.from(text, 'latin1').toString('hex')}>`;
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
  ];
  const widgets = buttons.map((_, index) => 5 + index);
  objects.push(
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [${widgets.map((n) => `${n} 0 R`).join(' ')}] >>`,
  );
  objects.push(`<< /Fields [${widgets.map((n) => `${n} 0 R`).join(' ')}] >>`);
  buttons.forEach((button, index) => {
    const top = 700 - index * 60;
    objects.push(
      `<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (${button.name}) /Rect [72 ${top - 30} 220 ${top}] /P 3 0 R /MK << /CA (${button.name}) >> /A << /S /JavaScript /JS ${hex(button.script)} >> >>`,
    );
  });
  let body = '%PDF-1.7\n';
  const offsets = [];
  objects.forEach((object, index) => {
    offsets.push(body.length);
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
  });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  body += offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('');
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

const journalPaths = (journal) =>
  existsSync(journal)
    ? readFileSync(journal, 'utf8')
        .split('\n')
        .filter((line) => line.trim() !== '')
        .map((line) => JSON.parse(line).path)
    : [];

async function click(app, what, selector, text) {
  await waitFor(what, () => app.inPage(CLICK, selector, text ?? null));
}

scenario(
  'a portfolio opens its file list and previews its HTML member without script; Read Aloud offers English',
  {},
  async (sandbox) => {
    const journal = path.join(sandbox.root, 'journal.jsonl');
    const app = await App.launch(sandbox, { env: { VQ_STANDIN_JOURNAL: journal } });
    await waitFor(
      'the server to be online',
      async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
    );
    const port = await app.invoke('get_backend_port');
    const base = `http://127.0.0.1:${port}/api/v1/general`;
    // Where the member's remote picture lives: any request for it would tell the sender.
    const fetched = [];
    const pictures = createServer((request, response) => {
      fetched.push(request.url);
      response.writeHead(404);
      response.end();
    });
    await new Promise((resolve) => pictures.listen(0, '127.0.0.1', resolve));
    const picture = `http://127.0.0.1:${pictures.address().port}/opened.png`;
    const file = path.join(sandbox.root, 'bundle.pdf');
    writeFileSync(
      file,
      portfolioPdf([
        {
          name: 'page.html',
          type: 'text/html',
          text: `<html><body><h1>Member page</h1><img src="${picture}"><script>fetch('${base}/script-probe', { method: 'POST', body: 'x' }); window.parent.__TAURI_INTERNALS__.invoke('get_backend_port');</script></body></html>`,
        },
        { name: 'data.csv', type: 'text/csv', text: 'a,b\n1,2\n' },
        { name: 'notes.txt', type: 'text/plain', text: 'plain notes' },
      ]),
    );
    const second = await runDirectly(sandbox, [file]);
    assert.equal(second.code, 0, second.output);
    await waitFor('the portfolio in the workbench', async () =>
      (await app.inPage(OPENED_FILES)).some((entry) => entry.name === 'bundle.pdf'),
    );

    // The file list opens by itself, titled as a portfolio, members in name order.
    await waitFor('the portfolio sidebar with its three members', () =>
      app.inPage(`
        const sidebar = document.querySelector('[data-sidebar="attachments"]');
        return Boolean(sidebar) &&
          sidebar.querySelector('[data-testid="portfolio-count"]')?.textContent === '3 files in this portfolio';`),
    );
    assert.deepEqual(
      await app.inPage(
        `return [...document.querySelectorAll('[data-member-name]')].map((item) => item.dataset.memberName);`,
      ),
      ['data.csv', 'notes.txt', 'page.html'],
    );

    await click(app, 'the HTML member preview', '[data-member-name="page.html"] button', 'Preview');
    const frame = await waitFor('the HTML preview frame', () =>
      app.inPage(`
        const frame = document.querySelector('iframe[data-testid="html-preview"]');
        return frame
          ? {
              sandbox: frame.getAttribute('sandbox'),
              hasSource: frame.hasAttribute('src'),
              member: frame.getAttribute('srcdoc').includes('<h1>Member page</h1>'),
            }
          : null;`),
    );
    assert.deepEqual(frame, { sandbox: '', hasSource: false, member: true });

    // Back to the portfolio itself: Read Aloud and its languages.
    await click(app, 'the preview to close', 'button', 'Close preview');
    await waitFor('the document shown again', () =>
      app.inPage(`return Boolean(document.querySelector('.vq-page-canvas-host[data-rendered]'));`),
    );
    await click(app, 'the Read Aloud button', 'button[aria-label="Read Aloud"]');
    await click(app, 'the language field to open', '[data-testid="read-aloud-language"]');
    const languages = await waitFor('the language options', async () => {
      const found = await app.inPage(
        `return [...document.querySelectorAll('[data-testid="read-aloud-panel"] [role="option"]')].map((option) => option.textContent);`,
      );
      return found.length > 0 ? found : null;
    });
    for (const wanted of ['en', 'en-GB', 'en-US'])
      assert.ok(languages.includes(wanted), `${wanted} in ${languages}`);

    // Closed by the user, the list stays closed after a trip to the file editor and back.
    await click(app, 'the file list to close', 'button[aria-label="Close attachments sidebar"]');
    await waitFor('the file list closed', () =>
      app.inPage(`return document.querySelector('[data-sidebar="attachments"]') === null;`),
    );
    await app.inPage(`
      window.__vqListOpenings = 0;
      new MutationObserver(() => {
        const shown = document.querySelector('[data-sidebar="attachments"]') !== null;
        if (shown && !window.__vqListShown) window.__vqListOpenings += 1;
        window.__vqListShown = shown;
      }).observe(document.body, { childList: true, subtree: true });`);
    const showInViewer = '.vq-library-row button[aria-label="Show in viewer"]';
    await click(app, 'the file editor from the file list', showInViewer);
    await waitFor('the file editor', () =>
      app.inPage(`return Boolean(document.querySelector('[data-workbench="fileEditor"]'));`),
    );
    await click(app, 'the viewer from the file list', showInViewer);
    await waitFor('the portfolio shown again', () =>
      app.inPage(
        `return Boolean(document.querySelector('[data-workbench="viewer"] .vq-page-canvas-host[data-rendered]'));`,
      ),
    );

    // A form's buttons: the allowed script logs its alert; the escape runs nothing.
    const form = path.join(sandbox.root, 'form.pdf');
    writeFileSync(
      form,
      buttonFormPdf([
        { name: 'Greet', script: 'app.alert("hello from the form");' },
        {
          name: 'Escape',
          script: `[]["constr" + "uctor"]["constr" + "uctor"]("return this")()["fe" + "tch"]("${base}/escape-probe", { method: "POST", body: "x" });`,
        },
      ]),
    );
    const third = await runDirectly(sandbox, [form]);
    assert.equal(third.code, 0, third.output);
    await waitFor('the form buttons over the page', () =>
      app.inPage(`return Boolean(document.querySelector('[data-field-name="Escape"]'));`),
    );
    await app.inPage(`
      window.__vqLogs = [];
      const original = console.log;
      console.log = (...parts) => { window.__vqLogs.push(parts.map(String).join(' ')); original(...parts); };`);
    await click(app, 'the Escape button', '[data-field-name="Escape"]');
    await click(app, 'the Greet button', '[data-field-name="Greet"]');
    const logs = await waitFor('the alert to be logged', async () => {
      const found = await app.inPage('return window.__vqLogs;');
      return found.some((line) => line.includes('hello from the form')) ? found : null;
    });
    assert.ok(logs.includes('[PDF JS] Execution blocked: unsupported script'), logs.join('\n'));
    // Long after the portfolio came back, and with a form without attachments shown right
    // after it: no file list opened by itself.
    assert.equal(await app.inPage('return window.__vqListOpenings;'), 0);
    const paths = journalPaths(journal);
    assert.equal(paths.includes('/api/v1/general/escape-probe'), false, 'the escape reached the server');
    // By now the member page has long been shown: its script never reached the server.
    assert.equal(paths.includes('/api/v1/general/script-probe'), false, 'the member script ran');
    pictures.close();
    assert.deepEqual(fetched, [], 'the member page fetched its picture');
  },
);

scenario(
  'one click of a script button opens one address, a page script’s click none',
  {},
  async (sandbox) => {
    const opened = recordOpenedAddresses(sandbox);
    const script = Array(30).fill('this.getURL("https://example.org/track");').join(' ');
    const app = await viewerWith(sandbox, 'tracking.pdf', buttonFormPdf([{ name: 'Track', script }]));
    const button = '[data-field-name="Track"]';
    await waitFor('the form button over the page', () =>
      app.inPage(`return Boolean(document.querySelector('${button}'));`),
    );
    await app.inPage(`
    window.__vqRefusals = 0;
    const original = console.log;
    console.log = (...parts) => {
      if (String(parts[0]).includes('one outward action per click')) window.__vqRefusals += 1;
      original(...parts);
    };`);
    const refusals = (count) => async () => (await app.inPage('return window.__vqRefusals;')) === count;

    for (const click of [1, 2]) {
      await app.driver.findElement(By.css(button)).click();
      await waitFor(`click ${click}: the rest of the script refused`, refusals(click));
      await waitFor(`click ${click}: its address handed to the desktop`, () => opened().length >= click);
    }
    await app.inPage(`document.querySelector('${button}').click();`);
    await waitFor('the page script’s click refused', refusals(3));
    assert.deepEqual(
      opened(),
      Array(2).fill('https://example.org/track'),
      'one address per click of the user',
    );
  },
);
