// Server road: the front end's bootstrap starts the stand-in server, learns its
// port and shows the server's configuration; a multipart request from the page's
// origin reaches the server directly and the page reads the reply.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

const POST_TOOL_REQUEST = `
  const [port] = args;
  const form = new FormData();
  form.append('fileInput', new File(['%PDF-1.4 tiny'], 'input.pdf', { type: 'application/pdf' }));
  const response = await fetch('http://127.0.0.1:' + port + '/api/v1/misc/compress-pdf', {
    method: 'POST',
    body: form,
    headers: { 'X-Browser-Id': localStorage.getItem('tarnwell_browser_id') ?? 'none' },
  });
  const body = new Uint8Array(await response.arrayBuffer());
  return {
    status: response.status,
    disposition: response.headers.get('Content-Disposition'),
    start: String.fromCharCode(...body.slice(0, 5)),
  };`;

scenario(
  'the front end starts the server and reaches it from its own origin',
  {},
  async (sandbox) => {
    const app = await App.launch(sandbox);

    // The main view names the application as the server's configuration does.
    const title = await waitFor(
      "the front end to show the server's application name",
      async () => {
        const shown = await app.inPage('return document.title;');
        return shown === 'Tarnwell PDF (stand-in)' ? shown : null;
      },
      { timeoutMs: 120000 },
    );
    assert.equal(title, 'Tarnwell PDF (stand-in)');

    await waitFor('the stand-in to record its start', () => existsSync(sandbox.standinDumpFile));
    const started = JSON.parse(readFileSync(sandbox.standinDumpFile, 'utf8'));
    assert.match(started.args.join(' '), /tarnwell-pdf-1\.0\.0\.jar/);

    const port = await app.invoke('get_backend_port');
    assert.ok(Number.isInteger(port) && port > 0, `a port: ${port}`);
    const reply = await app.inPage(POST_TOOL_REQUEST, port);
    assert.deepEqual(reply, {
      status: 200,
      disposition: 'attachment; filename="input_compress-pdf.pdf"',
      start: '%PDF-',
    });
  },
);
