// The text editor's save in the real shell on a page painted with a gradient held
// directly in the page's resources: after a word is typed and the file saved, the
// download passes qpdf's check, holds the new text, and its shading resource still
// leads to the gradient (the engine alone would point it at object 0);
// leaving the editor for another tool and coming back after it let its document go
// opens the same file again; a line drawn as one text object, never typed into, wraps
// to the width typed into its field and saves wrapped; neither download keeps objects
// nothing reaches; a really signed PDF typed into and saved keeps every signed byte and a
// valid signature, and its appended update holds no object nothing reaches; a damaged
// PDF (every cross-reference offset wrong) typed into and saved keeps its title and author
// and reads without complaint; a justified line whose word spaces are only gaps in one
// array shows its words apart, and edited in one word saves them still apart.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { pdfPageLines } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { signedPdf } from '../lib/signed-pdf.js';
import { helveticaPagePdf, pdfFromObjects } from '../lib/small-pdf.js';
import {
  downloaded,
  EDITOR_STATE,
  editorWith,
  saveAndDownload,
  TEXT_EDITOR_FIXTURES,
} from '../lib/text-editor.js';
import { waitFor } from '../lib/wait.js';

const GRADIENT =
  '<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 612 0] ' +
  '/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0.9 0.6] /C1 [0.6 0.8 1] /N 1 >> >>';

/** How many objects the file lists that nothing reaches (qpdf writes only the reachable ones). */
function unreachableObjects(file) {
  const listed =
    execFileSync('qpdf', ['--show-xref', file])
      .toString()
      .match(/uncompressed/g) ?? [];
  const written = execFileSync('qpdf', ['--object-streams=disable', file, '-']).toString('latin1');
  return listed.length - (written.match(/^\d+ 0 obj/gm) ?? []).length;
}

// A text box drawn a moment ago may not take a click yet on a loaded machine; the
// click is tried until the box takes it.
function clickTextBox(app, text) {
  return waitFor(`the text box "${text}" to take a click`, async () => {
    const run = await app.driver.findElement(By.css(`.vq-text-run[aria-label="Text: ${text}"]`));
    await run.click();
    return run;
  });
}

function shadedPdf() {
  const content =
    'q 0 600 612 192 re W n /Sh1 sh Q\n' +
    'BT /F1 18 Tf 72 700 Td (Gradient text) Tj ET\nBT /F1 12 Tf 72 500 Td (Plain line below) Tj ET';
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R ' +
      `/Resources << /Font << /F1 5 0 R >> /Shading << /Sh1 ${GRADIENT} >> >> >>`,
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
  ]);
}

scenario('an edit on a page with a gradient saves a sound PDF that still paints it', {}, async (sandbox) => {
  const handed = path.join(sandbox.root, 'gradient.pdf');
  writeFileSync(handed, shadedPdf());
  const { app, downloads } = await editorWith(sandbox, handed, 'Gradient text');
  await waitFor('the first page to be drawn', () =>
    app.inPage(`return !!document.querySelector('.vq-editor-page[data-rendered="true"]');`),
  );

  const run = await clickTextBox(app, 'Gradient text');
  await run.sendKeys(Key.END, ' kept');
  await waitFor('the typing to reach the document', async () => {
    const state = await app.inPage(EDITOR_STATE);
    return state?.dirty && state.texts.includes('Gradient text kept');
  });
  const { saved, bytes } = await saveAndDownload(app, downloads, run, 'gradient_edited.pdf');
  assert.equal((await app.inPage(EDITOR_STATE)).error, null);
  const check = execFileSync('qpdf', ['--check', saved]).toString();
  assert.match(check, /No syntax or stream encoding errors found/);
  assert.doesNotMatch(check, /WARNING/);
  assert.deepEqual(await pdfPageLines(bytes), [['Gradient text kept', 'Plain line below']]);
  // Each keystroke regenerated the page; the file keeps only the content it draws.
  assert.equal(unreachableObjects(saved), 0);

  // The page's shading resources, as qpdf resolves them (its JSON, version 2).
  const json = JSON.parse(
    execFileSync('qpdf', ['--json=2', '--json-key=pages', '--json-key=qpdf', saved]).toString(),
  );
  const objects = json.qpdf[1];
  const resolve = (value) =>
    typeof value === 'string' && / R$/.test(value) ? (objects[`obj:${value}`]?.value ?? null) : value;
  const page = resolve(json.pages[0].object);
  const shadings = resolve(resolve(page['/Resources'])['/Shading']);
  const values = Object.values(shadings).map(resolve);
  assert.equal(values.length, 1);
  assert.equal(values[0]?.['/ShadingType'], 2);
});

scenario('the editor opens its file again when the user comes back to it', {}, async (sandbox) => {
  const handed = path.join(sandbox.root, 'hello.pdf');
  copyFileSync(path.join(TEXT_EDITOR_FIXTURES, 'hello.pdf'), handed);
  const { app } = await editorWith(sandbox, handed, 'Hello world');
  // A tool is chosen from the picker, which the editor's panel leaves for through its back
  // button; the picker draws its groups as they near the view and may open scrolled past
  // the tool, so the search runs down the list and starts again from its top.
  const choose = (id) =>
    waitFor(
      `the ${id} tool to open`,
      () =>
        app.inPage(
          `const [id] = args;
           const link = document.querySelector('[data-tool-id="' + id + '"] a.vq-tool-button');
           if (link && !link.getAttribute('aria-disabled')) { link.click(); return true; }
           const tool = document.querySelector('[data-tool-id]');
           if (!tool) { document.querySelector('button[aria-label="Back to all tools"]')?.click(); return false; }
           let list = tool.parentElement;
           while (list && list.scrollHeight <= list.clientHeight) list = list.parentElement;
           if (list && list.scrollTop + list.clientHeight >= list.scrollHeight - 1) list.scrollTo(0, 0);
           else list?.scrollBy(0, list.clientHeight);
           return false;`,
          id,
        ),
      { timeoutMs: 60000 },
    );
  const holdsDocument = () =>
    app.inPage('return window.__pdfTextEditorStore?.getState().hasDocument ?? false;');

  await choose('rotate');
  await waitFor('the editor to let its document go', async () => !(await holdsDocument()), {
    timeoutMs: 60000,
  });
  await choose('pdfTextEditor');
  const state = await waitFor(
    'the same file to open in the editor again',
    async () => {
      const shown = await app.inPage(EDITOR_STATE);
      return shown && !shown.loading && shown.texts.includes('Hello world') ? shown : null;
    },
    { timeoutMs: 60000 },
  );
  assert.equal(state.error, null);
  assert.equal(state.dirty, false);
});

scenario('a line drawn as one text object wraps to the width typed into its field', {}, async (sandbox) => {
  const sentence = 'alpha beta gamma delta epsilon zeta';
  const content = `BT /F1 12 Tf 72 700 Td (${sentence}) Tj ET`;
  const handed = path.join(sandbox.root, 'oneline.pdf');
  writeFileSync(handed, helveticaPagePdf(content));
  const { app, downloads } = await editorWith(sandbox, handed, sentence);
  const store = 'window.__pdfTextEditorStore';
  const runId = await app.inPage(`return ${store}.getState().pages[0].runs[0].id;`);
  await app.inPage(`${store}.selection.selectOne(args[0]);`, runId);
  const width = await waitFor('the Width field', async () => {
    const [found] = await app.driver.findElements(
      By.css('[data-testid="text-editor-position"] input[data-field="width"]'),
    );
    return found ?? null;
  });
  // The chord goes alone: WebKitGTK's driver keeps Control down for the rest of one call.
  await width.sendKeys(Key.chord(Key.CONTROL, 'a'));
  await width.sendKeys('90', Key.ENTER);
  const lines = await waitFor('the line to wrap into several', async () => {
    const text = await app.inPage(`return ${store}.getState().pages[0].runs[0].text;`);
    return text.split('\n').length >= 3 ? text.split('\n') : null;
  });
  assert.equal(lines.join(' '), sentence);

  const run = await app.driver.findElement(By.css('.vq-text-run'));
  const { saved, bytes } = await saveAndDownload(app, downloads, run, 'oneline_edited.pdf');
  const check = execFileSync('qpdf', ['--check', saved]).toString();
  assert.match(check, /No syntax or stream encoding errors found/);
  assert.doesNotMatch(check, /WARNING/);
  assert.deepEqual(await pdfPageLines(bytes), [lines]);
  assert.equal(unreachableObjects(saved), 0);
});

scenario(
  'a signed PDF typed into and saved keeps a valid signature and a lean update',
  {},
  async (sandbox) => {
    const handed = path.join(sandbox.root, 'signed.pdf');
    writeFileSync(
      handed,
      signedPdf('BT /F1 14 Tf 72 700 Td (Signed text) Tj ET\nBT /F1 12 Tf 72 650 Td (Line below) Tj ET'),
    );
    const original = readFileSync(handed);
    const { app, downloads } = await editorWith(sandbox, handed, 'Signed text');
    const run = await clickTextBox(app, 'Signed text');
    await run.sendKeys(Key.END);
    // Letter by letter: the page is regenerated as each one's positions are read back.
    for (const letter of ' changed') await run.sendKeys(letter);
    await waitFor('the typing to reach the document', async () => {
      const state = await app.inPage(EDITOR_STATE);
      return state?.dirty && state.texts.includes('Signed text changed');
    });
    // Saving and downloading a signed file each ask first; the answer is to go on.
    const goOn = async () => {
      const [confirm] = await app.driver.findElements(By.xpath(`//button[normalize-space(.)='Save anyway']`));
      if (confirm) await confirm.click();
    };
    await run.sendKeys(Key.chord(Key.CONTROL, 's'));
    await waitFor('the save to finish', async () => {
      await goOn();
      return (await app.inPage(EDITOR_STATE))?.dirty === false;
    });
    const saved = path.join(downloads, 'signed_edited.pdf');
    await waitFor('the Download button', async () => {
      const [button] = await app.driver.findElements(By.css('button[aria-label="Download"]:not([disabled])'));
      if (button) await button.click();
      return !!button;
    });
    await waitFor('the download to land', async () => {
      await goOn();
      return existsSync(saved);
    });
    const bytes = await downloaded(saved);
    assert.ok(
      bytes.subarray(0, original.length).equals(original),
      'the download begins with every signed byte',
    );
    assert.deepEqual(await pdfPageLines(bytes), [['Signed text changed', 'Line below']]);
    const check = execFileSync('qpdf', ['--check', saved]).toString();
    assert.doesNotMatch(check, /WARNING/);
    const signatures = spawnSync('pdfsig', [saved], { encoding: 'utf8' });
    assert.match(signatures.stdout, /Signature is Valid\./, signatures.stdout + signatures.stderr);
    // Objects the appended update defines that nothing reaches (qpdf's QDF output keeps
    // only reachable objects and names each one's number in the file).
    const qdf = execFileSync('qpdf', ['--qdf', '--object-streams=disable', saved, '-']).toString('latin1');
    const reached = new Set(
      [...qdf.matchAll(/^%% Original object ID: (\d+) \d+$/gm)].map((match) => match[1]),
    );
    const appended = [
      ...bytes
        .subarray(original.length)
        .toString('latin1')
        .matchAll(/^(\d+) 0 obj/gm),
    ];
    assert.ok(appended.length > 0);
    assert.deepEqual(
      appended.map((match) => match[1]).filter((num) => !reached.has(num)),
      [],
    );
  },
);

scenario('a damaged PDF typed into and saved keeps its title and author', {}, async (sandbox) => {
  const content = 'BT /F1 14 Tf 72 700 Td (Damaged text) Tj ET';
  const sound = pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    '<< /Title (Kept Title) /Author (Kept Author) >>',
  ])
    .toString('latin1')
    .replace('/Root 1 0 R', '/Root 1 0 R /Info 6 0 R');
  const handed = path.join(sandbox.root, 'damaged.pdf');
  // A line inserted after the header moves every object away from its listed offset.
  writeFileSync(handed, Buffer.from(sound.replace('%PDF-1.7\n', '%PDF-1.7\n% moved\n'), 'latin1'));
  const { app, downloads } = await editorWith(sandbox, handed, 'Damaged text');
  const run = await clickTextBox(app, 'Damaged text');
  await run.sendKeys(Key.END, ' mended');
  await waitFor('the typing to reach the document', async () => {
    const state = await app.inPage(EDITOR_STATE);
    return state?.dirty && state.texts.includes('Damaged text mended');
  });
  const { saved, bytes } = await saveAndDownload(app, downloads, run, 'damaged_edited.pdf');
  assert.deepEqual(await pdfPageLines(bytes), [['Damaged text mended']]);
  const info = spawnSync('pdfinfo', [saved], { encoding: 'utf8' });
  assert.equal(info.stderr, '');
  assert.match(info.stdout, /^Title:\s+Kept Title$/m);
  assert.match(info.stdout, /^Author:\s+Kept Author$/m);
  const poppler = spawnSync('pdftotext', [saved, '-'], { encoding: 'utf8' });
  assert.equal(poppler.stderr, '');
  assert.doesNotMatch(execFileSync('qpdf', ['--check', saved]).toString(), /WARNING/);
});

scenario('a justified line edited in one word keeps its words apart', {}, async (sandbox) => {
  // Set as typesetters justify a line: one array, the word spaces only kerning gaps.
  const content = 'BT /F1 12 Tf 72 700 Td [(Justified) -420 (words) -420 (stay) -420 (apart)] TJ ET';
  const handed = path.join(sandbox.root, 'justified.pdf');
  writeFileSync(handed, helveticaPagePdf(content));
  // The editor shows the words apart as soon as it opens the file.
  const { app, downloads } = await editorWith(sandbox, handed, 'Justified words stay apart');
  const run = await clickTextBox(app, 'Justified words stay apart');
  await run.sendKeys(Key.END);
  for (const key of [...Array(5).fill(Key.BACK_SPACE), 'close']) await run.sendKeys(key);
  await waitFor('the edit to reach the document', async () => {
    const state = await app.inPage(EDITOR_STATE);
    return state?.dirty && state.texts.includes('Justified words stay close');
  });
  const { bytes } = await saveAndDownload(app, downloads, run, 'justified_edited.pdf');
  assert.deepEqual(await pdfPageLines(bytes), [['Justified words stay close']]);
});
