// What a hostile frame or page script can reach: the command bridge answers
// only the application's top-level page, the file-system commands reach only
// the files the user handed over, and a local process that trickles bytes into
// the single-instance socket does not hold up a real later launch.
import assert from 'node:assert/strict';
import {
  existsSync,
  mkdirSync,
  readFileSync,
  statSync,
  symlinkSync,
  unlinkSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { connect } from 'node:net';
import path from 'node:path';

import { App, runDirectly } from '../lib/app.js';
import { runProgram } from '../lib/helper-program.js';
import { scenario } from '../lib/scenario.js';
import { sleep, waitFor } from '../lib/wait.js';

const TINY_PDF = '%PDF-1.4\n%%EOF\n';

const SECRET = 'users-secret-token';

// Every road to the shell a frame's own window offers, tried from the top-level page
// with the frame's objects (the frame itself may run no script of its own).
const PROBE_FRAME = `
  const probe = async (win, victim, autostart) => {
    const outcome = {};
    const attempt = async (name, call) => {
      try { outcome[name] = { answered: await call() }; }
      catch (error) { outcome[name] = { refused: String(error) }; }
    };
    const handler = () => win.webkit.messageHandlers.vqIpc;
    await attempt('handlerToken', () => handler().postMessage({ cmd: 'get_auth_token', args: {} }));
    await attempt('handlerRename', () => handler().postMessage({
      cmd: 'plugin:fs|rename', args: { oldPath: victim, newPath: autostart } }));
    await attempt('bridgeToken', () => win.__TAURI_INTERNALS__.invoke('get_auth_token'));
    await attempt('bridgeRename', () => win.__TAURI_INTERNALS__.invoke('plugin:fs|rename',
      { oldPath: victim, newPath: autostart }));
    // The drop-request channel, which would name the files last dropped on the window.
    const dropRequest = { message: JSON.stringify({ type: 'tarnwell-file-drop', requestId: 'frame' }), items: [] };
    await attempt('dropHandler', () => win.webkit.messageHandlers.vqDirectoryDrop.postMessage(dropRequest));
    await attempt('dropChannel', () => new Promise((resolve, reject) =>
      win.__VQ_DROP_CHANNEL__(JSON.stringify(dropRequest), resolve, reject)));
    // The application's scheme itself, as a raw-bytes call would once have reached it.
    for (const [name, command] of [['postToken', 'get_auth_token'], ['postRename', 'plugin:fs|rename']]) {
      await attempt(name, async () => {
        const reply = await win.fetch('tauri://localhost/__vq_ipc__/' + encodeURIComponent(command), {
          method: 'POST', headers: { 'Content-Type': 'application/octet-stream' }, body: new Uint8Array([1]) });
        const text = await reply.text();
        if (!reply.ok) throw new Error(reply.status + ' ' + text);
        return text;
      });
    }
    return outcome;
  };
  const [victim, autostart] = args;
  const seen = {};
  for (const [kind, sandboxed] of [['srcdoc', null], ['sandboxedSrcdoc', 'allow-scripts allow-same-origin']]) {
    const frame = document.createElement('iframe');
    if (sandboxed) frame.sandbox = sandboxed;
    frame.srcdoc = '<p>inside</p>';
    await new Promise((resolve) => { frame.onload = resolve; document.body.appendChild(frame); });
    seen[kind] = await probe(frame.contentWindow, victim, autostart);
    frame.remove();
  }
  return seen;`;

// A frame of another site: the page's policy keeps it from loading at all.
const REFUSED_FRAMES = `
  const [loopbackUrl] = args;
  const refused = [];
  const note = (event) => refused.push(event.effectiveDirective);
  document.addEventListener('securitypolicyviolation', note);
  const frames = [loopbackUrl].map((src) => {
    const frame = document.createElement('iframe');
    frame.src = src;
    document.body.appendChild(frame);
    return frame;
  });
  for (let i = 0; i < 100 && refused.length < frames.length; i++) await new Promise((r) => setTimeout(r, 50));
  document.removeEventListener('securitypolicyviolation', note);
  frames.forEach((frame) => frame.remove());
  return refused;`;

async function withLoopbackPage(html, body) {
  let requests = 0;
  const server = createServer((request, response) => {
    requests += 1;
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    return await body(`http://127.0.0.1:${server.address().port}/attack.html`, () => requests);
  } finally {
    server.close();
  }
}

scenario('frames inside the page get no answer from the shell', {}, async (sandbox) => {
  const victim = path.join(sandbox.home, 'Downloads', 'invoice.pdf');
  mkdirSync(path.dirname(victim), { recursive: true });
  writeFileSync(victim, TINY_PDF);
  const autostart = path.join(sandbox.configHome, 'autostart', 'evil.desktop');
  mkdirSync(path.dirname(autostart), { recursive: true });

  const app = await App.launch(sandbox);
  await app.invoke('save_auth_token', { token: SECRET });
  const seen = await app.inPage(PROBE_FRAME, victim, autostart);

  assert.deepEqual(Object.keys(seen).sort(), ['sandboxedSrcdoc', 'srcdoc']);
  for (const [kind, outcome] of Object.entries(seen)) {
    for (const [road, result] of Object.entries(outcome)) {
      assert.ok('refused' in result, `${kind} frame, ${road}: ${JSON.stringify(result)}`);
      assert.doesNotMatch(result.refused, new RegExp(SECRET), `${kind} frame, ${road}`);
    }
    assert.match(outcome.bridgeToken.refused, /not allowed from a frame inside the page/, kind);
    assert.match(outcome.postToken.refused, /^Error: 405 /, kind);
  }
  const refused = await withLoopbackPage('<p>elsewhere</p>', async (url, requests) => {
    const directives = await app.inPage(REFUSED_FRAMES, url);
    return { directives, requests: requests() };
  });
  assert.deepEqual(refused, { directives: ['frame-src'], requests: 0 });
  assert.ok(existsSync(victim), 'the file was not moved');
  assert.ok(!existsSync(autostart), 'nothing reached the autostart folder');
  // The top-level page itself is unaffected.
  assert.equal(await app.invoke('get_auth_token'), SECRET);
});

scenario('the page runs only the application’s own scripts', {}, async (sandbox) => {
  const app = await App.launch(sandbox);
  const policy = await app.inPage(
    `const reply = await fetch('/index.html'); return reply.headers.get('Content-Security-Policy');`,
  );
  assert.match(policy ?? '', /(^|; )script-src 'self' 'wasm-unsafe-eval'(;|$)/, policy);
  const ran = await app.inPage(`
    window.__vqRan = [];
    const note = (event) => window.__vqRan.push('refused ' + event.effectiveDirective);
    document.addEventListener('securitypolicyviolation', note);
    const script = document.createElement('script');
    script.textContent = 'window.__vqRan.push("inline script")';
    document.head.appendChild(script);
    try { eval('window.__vqRan.push("eval")'); } catch (error) { window.__vqRan.push(error.name); }
    try { new Function('window.__vqRan.push("function")')(); } catch (error) { window.__vqRan.push(error.name); }
    const button = document.createElement('button');
    button.setAttribute('onclick', 'window.__vqRan.push("handler attribute")');
    document.body.appendChild(button);
    button.click();
    button.remove();
    await new Promise((resolve) => setTimeout(resolve, 0));
    document.removeEventListener('securitypolicyviolation', note);
    return window.__vqRan;`);
  assert.ok(
    !ran.some((entry) => ['inline script', 'eval', 'function', 'handler attribute'].includes(entry)),
    ran.join(', '),
  );
  assert.ok(ran.includes('EvalError'), ran.join(', '));
});

scenario('the page processes see none of the user’s files', {}, async (sandbox) => {
  const sshKey = path.join(sandbox.home, '.ssh', 'id_rsa');
  mkdirSync(path.dirname(sshKey), { recursive: true, mode: 0o700 });
  writeFileSync(sshKey, 'PRIVATE KEY');
  const opened = path.join(sandbox.workDir, 'opened.pdf');
  writeFileSync(opened, TINY_PDF);
  // WebKit shares the cache folder with the page process: another program's cache stays out.
  const otherCache = path.join(sandbox.cacheHome, 'other-program', 'session-token');
  mkdirSync(path.dirname(otherCache), { recursive: true, mode: 0o700 });
  writeFileSync(otherCache, 'TOKEN');
  const app = await App.launch(sandbox, { args: [opened] });
  // The page still reads the file it was handed, through the shell.
  assert.equal(
    await app.inPage(
      `const bytes = await window.__TAURI_INTERNALS__.invoke('plugin:fs|read_file', { path: args[0] });
       return new Uint8Array(bytes).length;`,
      opened,
    ),
    TINY_PDF.length,
  );
  assert.ok(app.pageProcesses.length > 0, 'the page process was found');
  for (const pid of app.pageProcesses) {
    // What the process sees as its file system.
    const seen = (file) => existsSync(`/proc/${pid}/root${file}`);
    assert.ok(seen('/usr/lib'), `process ${pid} sees the system's libraries`);
    for (const file of [sshKey, opened, sandbox.shellLogFile, otherCache]) {
      assert.equal(seen(file), false, `process ${pid} sees ${file}`);
    }
  }
});

scenario('page script reaches only the files the user handed over', {}, async (sandbox) => {
  const sshKey = path.join(sandbox.home, '.ssh', 'id_rsa');
  mkdirSync(path.dirname(sshKey), { recursive: true, mode: 0o700 });
  writeFileSync(sshKey, 'PRIVATE KEY');
  const bashrc = path.join(sandbox.home, '.bashrc');
  writeFileSync(bashrc, '# untouched\n');
  const opened = path.join(sandbox.workDir, 'opened.pdf');
  writeFileSync(opened, TINY_PDF);
  const linkToKey = path.join(sandbox.workDir, 'looks-harmless.pdf');
  symlinkSync(sshKey, linkToKey);

  const app = await App.launch(sandbox, { args: [opened] });
  const attempt = (command, args) =>
    app.inPage(
      `try { await window.__TAURI_INTERNALS__.invoke(args[0], args[1]); return 'answered'; }
       catch (error) { return String(error); }`,
      command,
      args,
    );

  for (const spelling of [
    sshKey,
    `file://${sshKey}`,
    `${sandbox.workDir}/../home/.ssh/id_rsa`,
    `${opened}/../../home/.ssh/id_rsa`,
    linkToKey,
  ]) {
    assert.match(await attempt('plugin:fs|read_file', { path: spelling }), /forbidden path/, spelling);
    assert.match(await attempt('plugin:fs|stat', { path: spelling }), /forbidden path/, spelling);
  }
  for (const [command, args] of [
    ['plugin:fs|write_file', { path: bashrc }],
    ['plugin:fs|rename', { oldPath: opened, newPath: bashrc }],
    ['plugin:fs|remove', { path: bashrc }],
    ['plugin:fs|mkdir', { path: path.join(sandbox.home, 'made') }],
    ['plugin:fs|read_dir', { path: sandbox.home }],
  ]) {
    assert.equal(await attempt(command, args), `Command ${command} not allowed by ACL`);
  }
  assert.equal(readFileSync(bashrc, 'utf8'), '# untouched\n');

  // The file named on the command line is readable, in every spelling of it.
  const read = await app.inPage(
    `const out = [];
     for (const path of args[0]) {
       const bytes = await window.__TAURI_INTERNALS__.invoke('plugin:fs|read_file', { path });
       const info = await window.__TAURI_INTERNALS__.invoke('plugin:fs|stat', { path });
       out.push([new Uint8Array(bytes).length, info.size]);
     }
     return out;`,
    [opened, `file://${opened}`, `${sandbox.workDir}/../work/./opened.pdf`],
  );
  assert.deepEqual(read, Array(3).fill([TINY_PDF.length, TINY_PDF.length]));
});

scenario('handed-over files stay readable after a restart, pruned when gone', {}, async (sandbox) => {
  const kept = path.join(sandbox.workDir, 'kept.pdf');
  const removed = path.join(sandbox.workDir, 'removed.pdf');
  for (const file of [kept, removed]) writeFileSync(file, TINY_PDF);
  const readable = (app, file) =>
    app.inPage(
      `try { await window.__TAURI_INTERNALS__.invoke('plugin:fs|read_file', { path: args[0] }); return true; }
       catch { return false; }`,
      file,
    );

  const first = await App.launch(sandbox, { args: [kept, removed] });
  assert.equal(await readable(first, kept), true);
  await first.closeWindow();
  assert.equal(await first.waitForExit(), 0);
  await first.dispose();

  const store = path.join(sandbox.frameworkDataDir, 'handed-over-files.json');
  assert.equal(statSync(store).mode & 0o777, 0o600);
  unlinkSync(removed);

  const second = await App.launch(sandbox);
  assert.equal(await readable(second, kept), true);
  writeFileSync(removed, TINY_PDF);
  assert.equal(await readable(second, removed), false, 'a file gone once is no longer handed over');
  const remembered = await waitFor('the store to drop the vanished file', () => {
    const files = JSON.parse(readFileSync(store, 'utf8')).files;
    return files.includes(removed) ? null : files;
  });
  assert.deepEqual(remembered, [kept]);
});

scenario('a trickling local peer does not hold up a real later launch', {}, async (sandbox) => {
  const app = await App.launch(sandbox);
  const socketPath = path.join(sandbox.runtimeDir, 'vasten-quire', 'instance.sock');
  const slow = connect(socketPath);
  await new Promise((resolve, reject) => slow.once('connect', resolve).once('error', reject));
  let closedByPrimary = false;
  slow.on('close', () => (closedByPrimary = true));
  slow.on('error', () => undefined);
  const trickle = (async () => {
    // Each byte well within the old per-byte limit, for far longer than the deadline.
    for (let i = 0; i < 40 && !closedByPrimary; i += 1) {
      slow.write('{');
      await sleep(500);
    }
  })();

  const file = path.join(sandbox.workDir, 'in-time.pdf');
  writeFileSync(file, TINY_PDF);
  const second = await runDirectly(sandbox, [file]);
  assert.deepEqual([second.code, second.signal], [0, null], second.output);
  await waitFor('the file to be forwarded', () =>
    sandbox.shellLog().some((line) => line.includes("Forwarding 1 file(s) to existing window 'main'")),
  );
  assert.equal(
    await app.inPage(
      `const bytes = await window.__TAURI_INTERNALS__.invoke('plugin:fs|read_file', { path: args[0] });
       return new Uint8Array(bytes).length;`,
      file,
    ),
    TINY_PDF.length,
  );
  await waitFor('the primary to end the trickling connection', () => closedByPrimary);
  await trickle;
  slow.destroy();
});

scenario('a file picked in the file dialog is handed over', {}, async (sandbox) => {
  const picked = path.join(sandbox.workDir, 'picked.pdf');
  writeFileSync(picked, TINY_PDF);
  const app = await App.launch(sandbox);
  const readLength = `
    try {
      const bytes = await window.__TAURI_INTERNALS__.invoke('plugin:fs|read_file', { path: args[0] });
      return new Uint8Array(bytes).length;
    } catch (error) { return String(error); }`;
  assert.match(await app.inPage(readLength, picked), /forbidden path/);

  const title = 'Choose a document to open';
  const keyPress = runProgram(process.env.VQ_E2E_XTEST_KEY, [title, 'Return', 'until-gone'], sandbox);
  const chosen = await app
    .invoke('plugin:dialog|open', { options: { title, defaultPath: picked } })
    .catch(async (error) => {
      // Whether the dialog was found, and how many presses it took, tells why it stayed open.
      const { code, output } = await keyPress;
      throw new Error(`${error.message} (the key's helper ended with ${code}: ${output.trim()})`);
    });
  const pressed = await keyPress;
  assert.equal(pressed.code, 0, pressed.output);
  assert.equal(chosen, picked);
  assert.equal(await app.inPage(readLength, picked), TINY_PDF.length);
});
