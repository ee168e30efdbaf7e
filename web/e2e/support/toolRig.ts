// A tool run in the real page against the stand-in: the stand-in steered by its
// fixture file and read back through its journal, the page opened at a tool's
// address with files handed over by the fake shell bridge.
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Page } from 'playwright-core';

import { openPage, startSession, type Session } from './browser';
import { standinBinary, startStandin, type StandinServer } from './standinServer';

export interface JournalEntry {
  method: string;
  path: string;
  browserId: string | null;
  query?: Record<string, string>;
  parts?: Array<{ name: string; fileName: string | null; value?: string; type?: string }>;
}

export interface ToolRig {
  session: Session;
  standin: StandinServer;
  /** A scratch folder, removed at the end. */
  folder: string;
  setFixture: (fixture: object) => void;
  journal: () => JournalEntry[];
  /** The POSTs on `path` since `from` journal entries. */
  posts: (path: string, from?: number) => JournalEntry[];
  /**
   * The page at `address` with `files` (path → base64, or an address from `session.serve`)
   * handed over, once `readyTestId` shows.
   */
  open: (
    address: string,
    readyTestId: string,
    files: Record<string, string | { url: string }>,
    fixture?: object,
    storage?: Record<string, string>,
    /** How long to wait for `readyTestId` when the default is too short (a file of a hundred megabytes). */
    readyTimeout?: number,
    /** Run in the page before its own scripts. */
    script?: string,
  ) => Promise<Page>;
  close: () => Promise<void>;
}

export async function startToolRig(): Promise<ToolRig> {
  const binary = standinBinary();
  // Without the stand-in these checks would prove nothing: fail, never skip.
  if (!binary) throw new Error('The stand-in server binary is missing; build it or set VQ_STANDIN_BINARY');
  const session = await startSession();
  const folder = mkdtempSync(join(tmpdir(), 'vq-tools-'));
  const fixtures = join(folder, 'fixtures.json');
  const journalFile = join(folder, 'journal.jsonl');
  writeFileSync(fixtures, '{}');
  const standin = await startStandin(binary, new URL(session.baseUrl).origin, [], {
    VQ_STANDIN_FIXTURES: fixtures,
    VQ_STANDIN_JOURNAL: journalFile,
  });
  const setFixture = (fixture: object) => writeFileSync(fixtures, JSON.stringify(fixture));
  const journal = (): JournalEntry[] =>
    existsSync(journalFile)
      ? readFileSync(journalFile, 'utf8')
          .split('\n')
          .filter((line) => line.trim() !== '')
          .map((line) => JSON.parse(line) as JournalEntry)
      : [];
  return {
    session,
    standin,
    folder,
    setFixture,
    journal,
    posts: (path, from = 0) =>
      journal()
        .slice(from)
        .filter((entry) => entry.method === 'POST' && entry.path === path),
    open: async (address, readyTestId, files, fixture = {}, storage, readyTimeout, script) => {
      setFixture(fixture);
      const page = await openPage(session, {
        storage,
        bridge: {
          responses: {
            start_backend: { value: 'Backend started' },
            get_backend_port: { value: standin.port },
          },
          files,
          openedFiles: Object.keys(files),
        },
        script,
      });
      await page.goto(`${session.baseUrl}${address}`);
      await page.getByTestId(readyTestId).waitFor({ timeout: readyTimeout });
      return page;
    },
    close: async () => {
      await standin.close();
      await session.close();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

/** A PDF of `pages` blank pages, base64, titled `label`. */
export async function blankPdf(label: string, pages = 2): Promise<string> {
  const document = await PDFDocument.create();
  document.setTitle(label);
  for (let index = 0; index < pages; index += 1) document.addPage([300, 400]);
  return Buffer.from(await document.save()).toString('base64');
}

/**
 * Waits until the run button is enabled and says `text`, then presses it. The files and
 * the server's answers it waits for took over the default 30 s at load 90.
 */
export async function runWhenReady(page: Page, testId: string, text?: string): Promise<void> {
  await page.waitForFunction(
    ([id, wanted]) => {
      // While files load, the button's place holds a progress bar under the same test id.
      const button = document.querySelector(`[data-testid="${id}"]`);
      return (
        button instanceof HTMLButtonElement &&
        !button.disabled &&
        (wanted === null || button.textContent === wanted)
      );
    },
    [testId, text ?? null] as const,
    { timeout: 60_000 },
  );
  await page.getByTestId(testId).click();
}
