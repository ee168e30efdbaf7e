// Sign-in and sign-out on a desktop without a Secret Service: the tokens go to
// the private store file, and neither command reports a failure to the page.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { startBareSessionBus } from '../lib/session-bus.js';

const ACCESS_TOKEN = 'e2e-access-token';

// A self-hosted server's password sign-in.
async function startAccountServer() {
  const server = createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      if (request.method !== 'POST' || request.url !== '/api/v1/auth/login') {
        response.writeHead(404).end();
        return;
      }
      const { username, password } = JSON.parse(body);
      if (username !== 'ada' || password !== 'correct horse') {
        response.writeHead(401, { 'Content-Type': 'application/json' }).end('{"error":"bad credentials"}');
        return;
      }
      response.writeHead(200, { 'Content-Type': 'application/json' }).end(
        JSON.stringify({
          session: { access_token: ACCESS_TOKEN },
          user: { username: 'ada', email: 'ada@example.invalid' },
        }),
      );
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

function tokensFile(sandbox) {
  const file = path.join(sandbox.frameworkDataDir, 'tokens.json');
  assert.ok(existsSync(file), 'tokens.json exists');
  assert.equal(statSync(file).mode & 0o777, 0o600, 'tokens.json is private to the user');
  return JSON.parse(readFileSync(file, 'utf8'));
}

scenario('Sign-in and sign-out work on a session bus without a Secret Service', {}, async (sandbox, t) => {
  const bus = await startBareSessionBus(sandbox);
  t.after(bus.stop);
  const accounts = await startAccountServer();
  t.after(() => accounts.close());
  const serverUrl = `http://127.0.0.1:${accounts.address().port}`;

  const app = await App.launch(sandbox, { env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });

  // Signing in: the front end signs in, then keeps the token and the user.
  const login = await app.invoke('login', {
    serverUrl,
    username: 'ada',
    password: 'correct horse',
    supabaseKey: 'unused',
    saasServerUrl: 'https://saas.invalid',
  });
  assert.equal(login.token, ACCESS_TOKEN);
  assert.equal(await app.invoke('save_auth_token', { token: login.token }), null);
  assert.equal(await app.invoke('save_refresh_token', { token: 'e2e-refresh-token' }), null);
  assert.equal(await app.invoke('get_auth_token'), ACCESS_TOKEN);
  assert.equal(await app.invoke('get_refresh_token'), 'e2e-refresh-token');
  assert.deepEqual(tokensFile(sandbox), {
    auth_token: ACCESS_TOKEN,
    refresh_token: 'e2e-refresh-token',
  });

  // Signing out.
  assert.equal(await app.invoke('clear_auth_token'), null);
  assert.equal(await app.invoke('clear_refresh_token'), null);
  assert.equal(await app.invoke('get_auth_token'), null);
  assert.equal(await app.invoke('get_refresh_token'), null);
  assert.deepEqual(tokensFile(sandbox), {});
});
