// Phone transfer from the real shell: the picker's phone dialog shows a QR code for
// the stand-in's scanner page; a phone (played here by plain requests to that
// address) checks the session and sends a picture, which reaches the workbench as
// a PDF. Closing the dialog ends the session.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { App } from '../lib/app.js';
import { OPENED_FILES } from '../lib/open-files.js';
import { CLICK_TEXT as CLICK } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

/** A small red picture, drawn by the page's own canvas. */
const PNG_BASE64 = `
  const canvas = document.createElement('canvas');
  canvas.width = 80;
  canvas.height = 50;
  const context = canvas.getContext('2d');
  context.fillStyle = '#c03030';
  context.fillRect(0, 0, 80, 50);
  return canvas.toDataURL('image/png').split(',')[1];`;

scenario('a picture sent from the phone page arrives on the workbench as a PDF', {}, async (sandbox) => {
  const fixtures = path.join(sandbox.root, 'fixtures.json');
  writeFileSync(fixtures, JSON.stringify({ appConfig: { enableMobileScanner: true } }));
  const app = await App.launch(sandbox, { env: { VQ_STANDIN_FIXTURES: fixtures } });
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  const port = await app.invoke('get_backend_port');
  const server = `http://127.0.0.1:${port}`;
  // The phone reaches the server, not the app's own scheme: the address override says where.
  await app.inPage(`localStorage.setItem('server_url', args[0]);`, server);

  await waitFor('the picker', () => app.inPage(CLICK, '.vq-empty-workbench button', 'Open from computer'));
  await waitFor('the phone dialog', () => app.inPage(CLICK, '[role="dialog"] button', 'From your phone'));
  const address = await waitFor('the QR code', () =>
    app.inPage(`return document.querySelector('svg[data-address]')?.getAttribute('data-address') ?? null;`),
  );
  const match = new RegExp(`^${server}/mobile-scanner\\?session=([0-9a-f-]{36})$`).exec(address);
  assert.ok(match, address);
  const session = match[1];

  const validated = await fetch(`${server}/api/v1/mobile-scanner/validate-session/${session}`);
  assert.deepEqual(await validated.json(), { valid: true });
  const form = new FormData();
  const png = Buffer.from(await app.inPage(PNG_BASE64), 'base64');
  form.append('files', new Blob([png], { type: 'image/png' }), 'scan-1-0.png');
  const sent = await fetch(`${server}/api/v1/mobile-scanner/upload/${session}`, { method: 'POST', body: form });
  assert.equal(sent.status, 200);

  await waitFor('the received count', () =>
    app.inPage(`return document.body.textContent.includes('1 file(s) received');`),
  );
  const opened = await waitFor('the picture on the workbench as a PDF', async () => {
    const files = await app.inPage(OPENED_FILES);
    return files.find((file) => file.name === 'scan-1-0.pdf') ?? null;
  });
  assert.equal(opened.type, 'application/pdf');

  // Closing the dialogs deletes the session on the server.
  await waitFor('the phone dialog to close', async () => {
    if (await app.inPage(`return !document.querySelector('svg[data-address]');`)) return true;
    await app.inPage(CLICK, '.mantine-Modal-close');
    return false;
  });
  await waitFor('the session to end', async () => {
    const reply = await fetch(`${server}/api/v1/mobile-scanner/validate-session/${session}`);
    return reply.status === 404;
  });
});
