// Raw bytes between the shell and the page through the web process extension
// installed beside the binary (the bridge itself needs the extension, so there
// is no road without it to check). A handed-over file read whole, a large reply
// of the local proxy, and Blob / File arguments must arrive byte for byte while
// the page keeps turning its event loop.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';

const MiB = 1024 * 1024;

function pattern(size, seed) {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i += 1) bytes[i] = (i * seed + (i >>> 11)) & 0xff;
  return bytes;
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

/** A loopback server: GET answers `big`, POST echoes its body. */
async function startServer(big) {
  const server = http.createServer((request, response) => {
    if (request.method === 'GET') {
      response.writeHead(200, { 'Content-Type': 'application/pdf', 'Content-Length': big.length });
      response.end(big);
      return;
    }
    const parts = [];
    request.on('data', (part) => parts.push(part));
    request.on('end', () => {
      const body = Buffer.concat(parts);
      response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': body.length });
      response.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Page helpers: a SHA-256 of bytes, and a call timed against a ticking timer
// so that the page's event loop is seen turning while the bytes are on their way.
// A page process kept off the processor at load 90 can find the answer and its timer
// due together and take the answer first, so the call is made up to three times: a
// call that blocks the page never lets the timer tick, however often it is made.
const PAGE_HELPERS = `
  const invoke = window.__TAURI_INTERNALS__.invoke;
  const hex = async (bytes) => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
    (b) => b.toString(16).padStart(2, '0')).join('');
  async function whileTicking(work) {
    for (let attempt = 1; ; attempt += 1) {
      let ticks = 0;
      let waiting = true;
      const tick = () => { if (waiting) { ticks += 1; setTimeout(tick, 0); } };
      setTimeout(tick, 0);
      const result = await work();
      waiting = false;
      if (ticks > 0 || attempt === 3) return { result, ticks };
    }
  }
  function frame(head, body) {
    const headBytes = new TextEncoder().encode(JSON.stringify(head));
    const length = new Uint8Array(4);
    new DataView(length.buffer).setUint32(0, headBytes.length);
    return [length, headBytes, body];
  }
  function frameBody(answer) {
    const view = new DataView(answer);
    const headLength = view.getUint32(0);
    const head = JSON.parse(new TextDecoder().decode(new Uint8Array(answer, 4, headLength)));
    return { status: head.status, body: new Uint8Array(answer, 4 + headLength) };
  }
`;

async function checkRoad(sandbox, { env, largeFile }) {
  const handed = pattern(10 * MiB, 7);
  handed.write('%PDF-1.7\n', 0, 'latin1');
  const handedPath = path.join(sandbox.root, 'handed-over.pdf');
  writeFileSync(handedPath, handed);
  const proxied = pattern(32 * MiB, 13);
  const echoed = pattern(MiB + 5, 3);
  const { server, url } = await startServer(proxied);
  try {
    // What opening a 100 MiB scan asks of the road; handed over like the other
    // file, since the page may read only files the user gave it.
    const scan = largeFile ? pattern(100 * MiB, 11) : null;
    const scanPath = path.join(sandbox.root, 'scan.pdf');
    if (scan) writeFileSync(scanPath, scan);
    const app = await App.launch(sandbox, { args: scan ? [handedPath, scanPath] : [handedPath], env });
    const seen = await app.inPage(
      `${PAGE_HELPERS}
       const [handedPath, url, echoedLength] = args;
       const read = await whileTicking(() => invoke('plugin:fs|read_file', { path: handedPath }));
       const bigFrame = await new Blob(frame({ method: 'GET', url, headers: [] }, new Uint8Array(0))).arrayBuffer();
       const big = await whileTicking(() => invoke('proxy_local_pdf_request', new Uint8Array(bigFrame)));
       const echoed = new Uint8Array(echoedLength);
       for (let i = 0; i < echoed.length; i++) echoed[i] = (i * 3 + (i >>> 11)) & 0xff;
       const head = { method: 'POST', url, headers: [['Content-Type', 'application/octet-stream']] };
       const fromBlob = frameBody(await invoke('proxy_local_pdf_request', new Blob(frame(head, echoed))));
       const fromFile = frameBody(await invoke('proxy_local_pdf_request',
         new File(frame(head, echoed), 'request.bin', { type: 'application/octet-stream' })));
       const bigBody = frameBody(big.result);
       return {
         read: { length: read.result.byteLength, hash: await hex(read.result), ticked: read.ticks > 0,
                 arrayBuffer: read.result instanceof ArrayBuffer },
         proxied: { status: bigBody.status, length: bigBody.body.length, hash: await hex(bigBody.body),
                    ticked: big.ticks > 0 },
         blob: { status: fromBlob.status, hash: await hex(fromBlob.body) },
         file: { status: fromFile.status, hash: await hex(fromFile.body) },
       };`,
      handedPath,
      url,
      echoed.length,
    );
    assert.deepEqual(seen, {
      read: { length: handed.length, hash: sha256(handed), ticked: true, arrayBuffer: true },
      proxied: { status: 200, length: proxied.length, hash: sha256(proxied), ticked: true },
      blob: { status: 200, hash: sha256(echoed) },
      file: { status: 200, hash: sha256(echoed) },
    });

    if (scan) {
      const large = await app.inPage(
        `${PAGE_HELPERS}
         const read = await whileTicking(() => invoke('plugin:fs|read_file', { path: args[0] }));
         return { length: read.result.byteLength, hash: await hex(read.result), ticked: read.ticks > 0 };`,
        scanPath,
      );
      assert.deepEqual(large, { length: scan.length, hash: sha256(scan), ticked: true });
    }
  } finally {
    server.close();
  }
}

scenario('raw bytes arrive whole through the web process extension', {}, async (sandbox) => {
  await checkRoad(sandbox, { env: {}, largeFile: true });
});
