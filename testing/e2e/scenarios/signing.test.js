// Signing in the real shell: Certificate Sign sends an uploaded PKCS#12 keystore
// to the processing server and keeps the signed answer as a new version; the Sign
// tool places a typed signature on a page and stamps it into the PDF with PDFium
// (script fonts, the viewer and the engine's wasm as WebKitGTK serves them).
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';

import { App, runDirectly } from '../lib/app.js';
import { OPENED_FILES } from '../lib/open-files.js';
import { OPEN_TOOL } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

const KEYSTORE = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  '../../fixtures/signing/signer.p12',
);

/** A two-page PDF with a line of text on each page. */
function twoPagePdf() {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [5 0 R 7 0 R] /Count 2 >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  for (const line of ['Contract', 'Signatures']) {
    const stream = `BT /F1 24 Tf 72 700 Td (${line}) Tj ET`;
    objects.push(`<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`);
    objects.push(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents ${objects.length} 0 R >>`,
    );
  }
  let body = '%PDF-1.4\n';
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

const CLICK = `
  const [selector] = args;
  const element = document.querySelector(selector);
  if (!element || element.disabled || element.getAttribute('data-disabled') !== null) return false;
  element.click();
  return true;`;

// Hands bytes to a file input the way a chooser would: WebKitGTK gives pages no
// access to paths, so the file is built in the page and set through DataTransfer.
const CHOOSE_FILE = `
  const [selector, name, base64] = args;
  const input = document.querySelector(selector);
  if (!input) return false;
  const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], name, { type: 'application/x-pkcs12' }));
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  return true;`;

// The open file's stored bytes: how many Stamp annotations they hold and with which flags.
const STAMPS_OF = `
  const [id] = args;
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  try {
    const record = await new Promise((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').get(id);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    if (!record) return null;
    const data = record.data instanceof Blob ? await record.data.arrayBuffer() : record.data;
    const text = new TextDecoder('latin1').decode(new Uint8Array(data));
    return {
      stamps: (text.match(/\\/Subtype\\s*\\/Stamp/g) ?? []).length,
      locked: /\\/F\\s+196\\b/.test(text),
    };
  } finally {
    db.close();
  }`;

const journalPosts = (journal, wanted) =>
  existsSync(journal)
    ? readFileSync(journal, 'utf8')
        .split('\n')
        .filter((line) => line.trim() !== '')
        .map((line) => JSON.parse(line))
        .filter((entry) => entry.method === 'POST' && entry.path === wanted)
    : [];

async function click(app, what, selector) {
  await waitFor(what, () => app.inPage(CLICK, selector));
}

/** Chooses the test keystore in a certificate upload form; the password field it then shows. */
async function chooseKeystore(app) {
  const keystore = readFileSync(KEYSTORE).toString('base64');
  await waitFor('the keystore to be chosen', () =>
    app.inPage(CHOOSE_FILE, 'input[type="file"][accept=".p12,.pfx"]', 'signer.p12', keystore),
  );
  return waitFor('the password field', async () => {
    const found = await app.driver.findElements(By.css('input[data-testid="cert-sign-password"]'));
    return found[0] ?? null;
  });
}

async function openedFile(app) {
  const [file] = await app.inPage(OPENED_FILES);
  return file ?? null;
}

scenario(
  'a certificate signature reaches the server as PKCS12 and a typed signature is stamped into page 1',
  {},
  async (sandbox) => {
    const journal = path.join(sandbox.root, 'journal.jsonl');
    const input = path.join(sandbox.root, 'contract.pdf');
    writeFileSync(input, twoPagePdf());

    const app = await App.launch(sandbox, { env: { VQ_STANDIN_JOURNAL: journal } });
    await waitFor(
      'the server to be online',
      async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
    );
    const second = await runDirectly(sandbox, [input]);
    assert.equal(second.code, 0, second.output);
    const original = await waitFor('the handed-over file to be stored', async () => {
      const file = await openedFile(app);
      return file?.name === 'contract.pdf' ? file : null;
    });

    // Certificate Sign with the uploaded keystore and its password.
    await waitFor('the Certificate Sign tool to open', () => app.inPage(OPEN_TOOL, 'certSign'));
    await click(app, 'the PKCS12 format', '[data-testid="cert-sign-format"] input[value="PKCS12"]');
    const password = await chooseKeystore(app);
    await password.sendKeys('standin');
    await click(app, 'the Sign button to be ready', '[data-testid="certSign-submit"]');
    const post = await waitFor('the signing request in the journal', () =>
      journalPosts(journal, '/api/v1/security/cert-sign').at(0),
    );
    const sent = Object.fromEntries(post.parts.map((part) => [part.name, part.value ?? part.fileName]));
    assert.equal(sent.certType, 'PKCS12');
    assert.equal(sent.p12File, 'signer.p12');
    assert.equal(sent.fileInput, 'contract.pdf');
    assert.equal(post.parts.find((part) => part.name === 'p12File').size, readFileSync(KEYSTORE).length);
    const signed = await waitFor('the signed answer stored as the new version', async () => {
      const file = await openedFile(app);
      return file && file.id !== original.id ? file : null;
    });

    // The Sign tool: a typed signature placed on page 1 and applied.
    // From the rail's Sign entry, through its menu's "Personal signature".
    await click(app, 'the rail Sign entry', '.vq-rail button[aria-label^="Sign"]');
    const name = await waitFor('the Sign tool with its name field', async () => {
      const found = await app.driver.findElements(By.css('input[data-testid="typed-signature-name"]'));
      if (found[0]) return found[0];
      await app.inPage(CLICK, '[data-testid="sign-menu-personal"]');
      return null;
    });
    await name.sendKeys('Ada Lovelace');
    await click(app, 'the typed signature to be made', '[data-testid="typed-signature-create"]');
    const layer = await waitFor('placement on page 1', async () => {
      const found = await app.driver.findElements(
        By.css('.vq-page[data-page-index="0"] .vq-signature-layer[data-placing]'),
      );
      return found[0] ?? null;
    });
    await layer.click();
    await waitFor('the placed signature on page 1', () =>
      app.inPage(`return !!document.querySelector('.vq-page[data-page-index="0"] .vq-placed-signature');`),
    );
    await click(app, 'the Apply button', '[data-testid="sign-apply"]');
    const stamps = await waitFor('the stamped PDF stored as the next version', async () => {
      const file = await openedFile(app);
      if (!file || file.id === signed.id) return null;
      const found = await app.inPage(STAMPS_OF, file.id);
      return found?.stamps > 0 ? found : null;
    });
    assert.deepEqual(stamps, { stamps: 1, locked: true });
  },
);

scenario(
  'a request sent to me gets a typed mark and is signed with an uploaded keystore once the server has found it valid',
  {},
  async (sandbox) => {
    const journal = path.join(sandbox.root, 'journal.jsonl');
    const fixtures = path.join(sandbox.root, 'fixtures.json');
    writeFileSync(fixtures, JSON.stringify({ appConfig: { storageGroupSigningEnabled: true } }));
    const app = await App.launch(sandbox, {
      env: { VQ_STANDIN_JOURNAL: journal, VQ_STANDIN_FIXTURES: fixtures },
    });
    await waitFor(
      'the server to be online',
      async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
    );
    const port = await app.invoke('get_backend_port');
    const invited = await fetch(`http://127.0.0.1:${port}/api/v1/standin/signing/invite`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ documentName: 'nda.pdf' }),
    });
    const { sessionId } = await invited.json();

    // From the rail's Sign menu into the workspace, which lists the request.
    await waitFor('the signing workspace', async () => {
      if (await app.inPage(CLICK, '[data-testid="sign-menu-expand"]')) return true;
      if (!(await app.inPage(`return !!document.querySelector('[data-testid="sign-menu"]');`)))
        await app.inPage(CLICK, '.vq-rail button[aria-label^="Sign"]');
      return false;
    });
    await click(app, 'the request row', `[data-testid="signing-row"][data-session-id="${sessionId}"]`);
    await waitFor('the request detail', () =>
      app.inPage(`return !!document.querySelector('[data-testid="signing-request-detail"]');`),
    );
    // A typed mark placed on the document's page goes along with the signature.
    const markName = await waitFor('the mark name field', async () => {
      const found = await app.driver.findElements(
        By.css('[data-testid="signing-marks"] input[data-testid="typed-signature-name"]'),
      );
      return found[0] ?? null;
    });
    await markName.sendKeys('Ada Lovelace');
    await click(
      app,
      'the typed mark to be made',
      '[data-testid="signing-marks"] [data-testid="typed-signature-create"]',
    );
    const markLayer = await waitFor('placement on the document', async () => {
      const rendered = await app.inPage(
        `return !!document.querySelector('.vq-mark-page[data-page-index="0"] .vq-mark-page-canvas[data-rendered]');`,
      );
      const found = await app.driver.findElements(
        By.css('.vq-mark-page[data-page-index="0"] .vq-mark-layer[data-placing]'),
      );
      return rendered ? (found[0] ?? null) : null;
    });
    await markLayer.click();
    await waitFor('the placed mark', () =>
      app.inPage(`return document.querySelectorAll('.vq-mark').length === 1;`),
    );
    // Where the mark shows, as the middle of its box in page points from the top-left.
    const shown = await app.inPage(`
      const layer = document.querySelector('.vq-mark-page[data-page-index="0"] .vq-mark-layer').getBoundingClientRect();
      const mark = document.querySelector('.vq-mark').getBoundingClientRect();
      const scale = layer.width / 612;
      return {
        x: (mark.left + mark.width / 2 - layer.left) / scale,
        y: (mark.top + mark.height / 2 - layer.top) / scale,
      };`);

    await click(app, 'the upload choice', '[data-testid="signing-certificate-source"] input[value="upload"]');
    const password = await chooseKeystore(app);
    // A wrong password is refused by the check and keeps "Sign Document" disabled.
    await password.sendKeys('wrong');
    await waitFor('the refusal of the wrong password', () =>
      app.inPage(`return !!document.querySelector('[data-testid="signing-certificate-invalid"]');`),
    );
    assert.equal(
      await app.inPage(`return document.querySelector('[data-testid="signing-sign-document"]').disabled;`),
      true,
    );
    await password.clear();
    await password.sendKeys('standin');
    await waitFor('the certificate to be found valid', () =>
      app.inPage(
        `return document.querySelector('[data-testid="signing-certificate-valid"]')?.textContent ?? null;`,
      ),
    );
    await click(app, 'Sign Document', '[data-testid="signing-sign-document"]');
    const post = await waitFor('the signature in the journal', () =>
      journalPosts(journal, `/api/v1/security/cert-sign/sign-requests/${sessionId}/sign`).at(0),
    );
    const sent = Object.fromEntries(post.parts.map((part) => [part.name, part.value ?? part.fileName]));
    assert.equal(sent.certType, 'PKCS12');
    assert.equal(sent.p12File, 'signer.p12');
    assert.equal(sent.password, 'standin');
    const [mark, ...others] = JSON.parse(sent.wetSignaturesData);
    assert.equal(others.length, 0);
    assert.equal(mark.page, 0);
    assert.equal(mark.type, 'text');
    assert.ok(mark.data.startsWith('data:image/png;base64,'));
    // The server gets the mark where the page showed it (the click lands mid-width, wherever the view is).
    assert.ok(Math.abs(shown.x - 306) < 3, `shown at x ${shown.x}`);
    assert.ok(Math.abs(mark.x + mark.width / 2 - shown.x) < 1.5, `x ${mark.x} width ${mark.width}`);
    assert.ok(Math.abs(mark.y + mark.height / 2 - shown.y) < 1.5, `y ${mark.y} height ${mark.height}`);
    const checks = journalPosts(journal, '/api/v1/security/cert-sign/validate-certificate');
    assert.ok(checks.length >= 2, 'both passwords were checked');
    assert.ok(
      checks.every((check) => check.parts.some((part) => part.name === 'certType' && part.value === 'P12')),
    );
  },
);
