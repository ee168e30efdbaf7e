// Group signing as the owner in the real shell: a handed-over PDF is sent to two
// users from the Sign menu, finalizing is refused while nobody has signed, once both
// have signed the detail shows the mark one of them placed (read-only, in that
// participant's colour), and the session is finalized and its signed PDF joins the workbench.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { CLICK, CLICK_TEXT } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { helveticaPagePdf } from '../lib/small-pdf.js';
import { STORED_LEAVES } from '../lib/workbench.js';
import { handOver, launchWithStandin } from './toolSupport.js';

const TEXT_OF = `
  const [selector] = args;
  return document.querySelector(selector)?.textContent ?? null;`;

// A red 2 × 1 PNG, so the mark's picture is drawn too.
const RED_PIXEL =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8DwH4QBEfcD/ePF9e8AAAAASUVORK5CYII=';

// The read-only mark on the session's first page, once its picture is drawn: where it
// sits on the page, how it is drawn and whether it offers any control.
const MARK_SHOWN = `
  const detail = document.querySelector('[data-testid="signing-session-detail"]');
  const pageBox = detail?.querySelector('.vq-mark-page[data-page-index="0"]');
  const mark = pageBox?.querySelector('.vq-mark[data-read-only]');
  const picture = mark?.querySelector('img');
  if (!mark || !picture?.complete || picture.naturalWidth === 0) return null;
  const outer = pageBox.getBoundingClientRect();
  const inner = mark.getBoundingClientRect();
  const style = getComputedStyle(mark);
  return {
    box: [inner.left - outer.left, inner.top - outer.top, inner.width, inner.height].map(Math.round),
    border: style.borderTopStyle + ' ' + style.borderTopColor,
    owner: mark.title,
    picture: picture.src.startsWith('data:image/png'),
    controls: mark.querySelectorAll('button, .vq-mark-handle').length,
    count: detail.querySelectorAll('.vq-mark').length,
  };`;

const TOASTS = `return [...document.querySelectorAll('[role="alert"], .vq-toast')].map((toast) => toast.textContent).join('\\n');`;

/** Picks a user in the open participants list; opens the list first when needed. */
async function chooseParticipant(app, label) {
  await waitFor(`${label} chosen`, async () => {
    if (await app.inPage(CLICK_TEXT, '[role="option"]', label)) return true;
    await app.inPage(CLICK, 'input[data-testid="signing-participants"]');
    return false;
  });
}

scenario('an owner sends a PDF for signatures and finalizes it once signed', {}, async (sandbox) => {
  const input = path.join(sandbox.root, 'contract.pdf');
  writeFileSync(input, helveticaPagePdf('BT /F1 24 Tf 72 700 Td (Contract) Tj ET'));

  const { app, posts } = await launchWithStandin(sandbox, {
    appConfig: { storageGroupSigningEnabled: true },
  });
  await handOver(sandbox, app, input);
  await waitFor(
    'the handed-over PDF in the workbench',
    async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(['contract.pdf v1']),
  );

  // The Sign menu opens the workspace's list; asked again from the menu while the list
  // shows, "Request signatures" opens the request form on the one workbench file.
  await waitFor('the signing workspace list', async () => {
    if (await app.inPage(`return !!document.querySelector('[data-testid="signing-create"]');`)) return true;
    if (await app.inPage(CLICK, '[data-testid="sign-menu-expand"]')) return false;
    await app.inPage(CLICK, '.vq-rail button[aria-label^="Sign"]');
    return false;
  });
  await waitFor('the request form', async () => {
    if (await app.inPage(`return !!document.querySelector('[data-testid="signing-create-form"]');`))
      return true;
    if (await app.inPage(CLICK_TEXT, '[data-testid="sign-menu"] button', 'Request signatures')) return false;
    await app.inPage(CLICK, '.vq-rail button[aria-label^="Sign"]');
    return false;
  });
  await waitFor('the form to name the file', async () =>
    (await app.inPage(TEXT_OF, '[data-testid="signing-create-form"]'))?.includes('contract.pdf'),
  );
  await chooseParticipant(app, 'Bob Byron (@bob)');
  await chooseParticipant(app, 'cy');
  await waitFor('the request sent', () => app.inPage(CLICK, '[data-testid="signing-send"]'));
  const [created] = await waitFor('the new session in the journal', async () => {
    const found = posts('/api/v1/security/cert-sign/sessions');
    return found.length > 0 ? found : null;
  });
  const parts = Object.fromEntries(created.parts.map((part) => [part.name, part.value ?? part.fileName]));
  assert.equal(parts.documentName, 'contract.pdf');
  assert.equal(parts.workflowType, 'SIGNING');
  assert.deepEqual([parts['participantUserIds[0]'], parts['participantUserIds[1]']].sort(), ['2', '3']);

  // The list shows the session; its detail refuses to finalize while nobody has signed.
  const row = '[data-testid="signing-row"]';
  await waitFor('the session listed with no signature yet', async () =>
    (await app.inPage(TEXT_OF, row))?.includes('0/2 signatures'),
  );
  const sessionId = await app.inPage(`return document.querySelector('${row}').dataset.sessionId;`);
  await waitFor('the session detail', () => app.inPage(CLICK, row));
  await waitFor('the finalize button', () => app.inPage(CLICK, '[data-testid="signing-finalize"]'));
  await waitFor('the refusal', async () =>
    /At least one participant must sign before you can finali[sz]e\./.test(await app.inPage(TOASTS)),
  );
  assert.equal(posts(`/api/v1/security/cert-sign/sessions/${sessionId}/finalize`).length, 0);

  // Both participants sign, bob with a mark placed on the page; the detail, refreshed
  // while open, offers to finalize and load.
  const port = await app.invoke('get_backend_port');
  const bobsMark = { type: 'image', data: RED_PIXEL, page: 0, x: 72, y: 144, width: 153, height: 76.5 };
  for (const userId of [2, 3]) {
    const signed = await fetch(`http://127.0.0.1:${port}/api/v1/standin/signing/sign-as`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ sessionId, userId, wetSignatures: userId === 2 ? [bobsMark] : [] }),
    });
    assert.equal(signed.status, 200);
  }
  await waitFor(
    'the offer to finalize and load',
    async () =>
      /^Finali[sz]e and Load Signed PDF$/.test(await app.inPage(TEXT_OF, '[data-testid="signing-finalize"]')),
    { timeoutMs: 90000 },
  );
  // Each participant has a colour of their own, the first one the default blue.
  const participants = (
    await (await fetch(`http://127.0.0.1:${port}/api/v1/security/cert-sign/sessions`)).json()
  ).find((session) => session.sessionId === sessionId).participants;
  const bobsColour = participants[0].userId === 2 ? 'rgb(0, 122, 204)' : 'rgb(214, 69, 65)';
  // The 612-point page is drawn 640 px wide, so the mark's 153 × 76.5 points are 160 × 80 px.
  const shown = await waitFor('bob\'s mark on the preview', () => app.inPage(MARK_SHOWN));
  assert.deepEqual(shown, {
    box: [75, 151, 160, 80],
    border: `dashed ${bobsColour}`,
    owner: 'bob',
    picture: true,
    controls: 0,
    count: 1,
  });
  await waitFor('the finalize button', () => app.inPage(CLICK, '[data-testid="signing-finalize"]'));
  await waitFor('the confirmation', () => app.inPage(CLICK, '[data-testid="signing-finalize-confirm-yes"]'));
  await waitFor(
    'the finalize request',
    () => posts(`/api/v1/security/cert-sign/sessions/${sessionId}/finalize`).length === 1,
  );
  await waitFor(
    'the signed PDF in the workbench',
    async () => (await app.inPage(STORED_LEAVES)).includes('contract_signed.pdf v1'),
    { timeoutMs: 60000 },
  );
  await waitFor('the session shown as finalized', async () =>
    (await app.inPage(TEXT_OF, '[data-testid="signing-session-detail"]'))?.match(/Finali[sz]ed/),
  );

  // Deleting asks first; once confirmed the session is gone from the server and the list.
  await waitFor('the Delete Session button', () =>
    app.inPage(CLICK_TEXT, '[data-testid="signing-session-detail"] button', 'Delete Session'),
  );
  await waitFor('the delete question', async () =>
    (await app.inPage(TEXT_OF, '[role="dialog"]'))?.includes('Are you sure? This cannot be undone.'),
  );
  await waitFor('the deletion confirmed', () =>
    app.inPage(CLICK, '[data-testid="signing-delete-confirm-yes"]'),
  );
  await waitFor('the session deleted at the server', async () => {
    const sessions = await (
      await fetch(`http://127.0.0.1:${port}/api/v1/security/cert-sign/sessions`)
    ).json();
    return sessions.every((session) => session.sessionId !== sessionId);
  });
  await waitFor('the list without the session', async () =>
    app.inPage(
      `return !!document.querySelector('[data-testid="signing-create"]') && !document.querySelector('${row}');`,
    ),
  );
});
