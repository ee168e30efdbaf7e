import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { FileProviders } from '../files/FileProviders';
import { useFileActions } from '../files/model/hooks';
import { useFreshIndexedDb } from '../files/store/storeTestSupport';
import { useNavigationActions } from '../services/navigation/NavigationProvider';
import { FileModelFrameFiles } from '../services/seams/frameFiles';
import { renderInFrame } from '../testing/frameHarness';
import { createToolRegistryFixture } from '../testing/toolRegistryFixture';
import { phoneUploadSeam } from '../library/librarySeams';
import { toolFlowSelectionSeam } from '../services/toolWorkflow/flowSelection';
import { FileEditor } from './FileEditor';

// Every drawing of a card asks the drag library for its handle: a record of which cards were drawn.
const drawn = vi.hoisted(() => [] as string[]);
vi.mock('@dnd-kit/core', async (original) => {
  const real = await original<typeof import('@dnd-kit/core')>();
  return {
    ...real,
    useDraggable: (args: Parameters<typeof real.useDraggable>[0]) => {
      drawn.push(String(args.id));
      return real.useDraggable(args);
    },
  };
});
vi.mock('../server/fileRunEvents', () => ({ reportRemovedFiles: vi.fn(() => Promise.resolve()) }));
vi.mock('../files/model/enginesAdapter', async (original) => ({
  ...(await original<typeof import('../files/model/enginesAdapter')>()),
  computePageMetadata: vi.fn(() => Promise.resolve(null)),
  detectPdfEncryption: vi.fn(() => Promise.resolve(false)),
}));

let fresh: ReturnType<typeof useFreshIndexedDb>;
beforeEach(() => {
  fresh = useFreshIndexedDb();
  for (const level of ['info', 'warn', 'debug'] as const)
    vi.spyOn(console, level).mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  fresh.restore();
});

type Actions = ReturnType<typeof useFileActions>;

function ActionsProbe({ onReady }: { onReady: (actions: Actions) => void }) {
  onReady(useFileActions());
  return null;
}

type Navigation = ReturnType<typeof useNavigationActions>;

function NavigationProbe({ onReady }: { onReady: (navigation: Navigation) => void }) {
  onReady(useNavigationActions());
  return null;
}

async function editorWithThreeFiles(toolMode = false) {
  let actions: Actions | null = null;
  let navigation: Navigation | null = null;
  const fixture = createToolRegistryFixture();
  // A two-file tool beside the fixture's one-file text editor.
  const registry = { ...fixture, merge: { ...fixture.merge!, maxFiles: 2 } };
  renderInFrame(
    <FileProviders>
      <FileModelFrameFiles>
        <ActionsProbe onReady={(value) => (actions = value)} />
        <NavigationProbe onReady={(value) => (navigation = value)} />
        <FileEditor toolMode={toolMode} />
      </FileModelFrameFiles>
    </FileProviders>,
    { registry },
  );
  await waitFor(() => expect(actions).not.toBeNull());
  const pdf = (name: string) => new File([`%PDF-1.7 ${name}`], name, { type: 'application/pdf' });
  const added = await act(() => actions!.addFiles([pdf('a.pdf'), pdf('b.pdf'), pdf('c.pdf')]));
  await waitFor(() => expect(document.querySelectorAll('[data-file-card]')).toHaveLength(3));
  return { actions: actions!, navigation: navigation!, ids: added.map((file) => file.fileId) };
}

describe('file editor drawing', () => {
  it.each([
    [
      'a record gains a thumbnail',
      (actions: Actions, id: string) =>
        actions.updateTarnwellFileStub(id, { thumbnailUrl: 'data:image/png;base64,AAAA' }),
    ],
    ['a file is marked failed', (actions: Actions, id: string) => actions.markFileError(id)],
    ['a card is ticked', (_: Actions, id: string) => fireEvent.click(checkboxOf(id))],
  ])('redraws only the card whose file changed when %s', async (_, change) => {
    const { actions, ids } = await editorWithThreeFiles();
    const [, middle] = ids;
    // Let any late drawing of the add settle before counting.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    drawn.length = 0;
    act(() => change(actions, middle!));
    await waitFor(() => expect(drawn).toContain(middle));
    expect(new Set(drawn)).toEqual(new Set([middle]));
  });
});

function checkboxOf(id: string): HTMLElement {
  const card = document.querySelector(`[data-file-card="${id}"]`)!;
  return card.querySelector('input[type="checkbox"]')!;
}

describe('file editor in a tool', () => {
  it("keeps the last files chosen within the tool's maximum, and trims again when the maximum changes", async () => {
    const { actions, navigation, ids } = await editorWithThreeFiles(true);
    const [a, b, c] = ids;
    const ticked = () => ids.filter((id) => (checkboxOf(id) as HTMLInputElement).checked);
    act(() => actions.setSelectedFiles([a!, b!, c!]));
    act(() => navigation.setSelectedTool('merge'));
    await waitFor(() => expect(ticked()).toEqual([b, c]));
    act(() => navigation.setSelectedTool('pdfTextEditor'));
    await waitFor(() => expect(ticked()).toEqual([c]));
    // No maximum: the choice stands.
    act(() => navigation.setSelectedTool('compress'));
    act(() => actions.setSelectedFiles([a!, b!, c!]));
    await waitFor(() => expect(ticked()).toEqual([a, b, c]));
  });
});

describe("what a tool's run leaves out", () => {
  afterEach(() => toolFlowSelectionSeam.set(null));
  const marked = () =>
    [...document.querySelectorAll('[data-file-card]')]
      .filter((card) => card.textContent?.includes('Not included in this tool run'))
      .map((card) => card.getAttribute('data-file-card'));

  it.each<[string, boolean, (ids: string[]) => readonly string[] | null, (ids: string[]) => string[]]>([
    ['the files the run takes leave the others marked', true, ([a, b]) => [a!, b!], ([, , c]) => [c!]],
    ['a run that takes none marks all', true, () => [], (ids) => ids],
    ['no run on offer marks none', true, () => null, () => []],
    ['outside a tool nothing is marked', false, ([a]) => [a!], () => []],
  ])('%s', async (_, toolMode, scope, expected) => {
    const { actions, ids } = await editorWithThreeFiles(toolMode);
    // A partial choice of the user's own is not what decides the mark.
    act(() => actions.setSelectedFiles([ids[0]!]));
    act(() => toolFlowSelectionSeam.set(scope(ids)));
    await waitFor(() => expect(marked()).toEqual(expected(ids)));
  });

  it('keeps files chosen before the editor was shown while the maximum stays', async () => {
    const { actions, navigation, ids } = await editorWithThreeFiles(true);
    act(() => navigation.setSelectedTool('merge'));
    act(() => actions.setSelectedFiles(ids));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(ids.filter((id) => (checkboxOf(id) as HTMLInputElement).checked)).toEqual(ids);
  });
});

describe('file editor add card', () => {
  function PhoneUploadStub({ onClose }: { onClose: () => void }) {
    return (
      <div role="dialog" aria-label="Phone upload">
        <button onClick={onClose}>Done</button>
      </div>
    );
  }
  afterEach(() => phoneUploadSeam.set(null));

  it.each([
    ['the server offers the phone scanner', { enableMobileScanner: true }, true],
    ['the server does not', { enableMobileScanner: false }, false],
    ['the server says nothing', {}, false],
  ])('offers the upload from a phone when %s', async (_name, config, offered) => {
    phoneUploadSeam.set(PhoneUploadStub);
    const view = renderInFrame(
      <FileProviders>
        <FileModelFrameFiles>
          <FileEditor />
        </FileModelFrameFiles>
      </FileProviders>,
      { config },
    );
    await view.findByRole('button', { name: 'Upload from computer' });
    const phone = view.queryByRole('button', { name: 'Upload from phone' });
    expect(Boolean(phone)).toBe(offered);
    if (!phone) return;
    fireEvent.click(phone);
    fireEvent.click(await view.findByRole('button', { name: 'Done' }));
    await waitFor(() => expect(view.queryByRole('dialog', { name: 'Phone upload' })).toBeNull());
  });
});

describe('file card click', () => {
  const cardOf = (id: string) => document.querySelector<HTMLElement>(`[data-file-card="${id}"]`)!;
  const notice = () => document.body.textContent?.includes('Read-only server copy') ?? false;

  it.each([
    ['owned by someone else', { remoteStorageId: 's1', remoteOwnedByCurrentUser: false }, true],
    ['shared with the user by a link', { remoteStorageId: 's1', remoteSharedViaLink: true }, true],
    ["the user's own server copy", { remoteStorageId: 's1', remoteOwnedByCurrentUser: true }, false],
    ['only local', {}, false],
  ])(
    'on a file %s tells of a read-only server copy once, and clears its failed mark',
    async (_name, fields, shown) => {
      const { actions, ids } = await editorWithThreeFiles();
      const [id] = ids;
      act(() => {
        actions.updateTarnwellFileStub(id!, fields);
        actions.markFileError(id!);
      });
      await waitFor(() => expect(cardOf(id!).dataset.failed).toBe('true'));
      fireEvent.click(cardOf(id!));
      await waitFor(() => expect(cardOf(id!).dataset.failed).toBeUndefined());
      await waitFor(() => expect(notice()).toBe(shown));
      if (!shown) return;
      expect(document.body.textContent).toContain(
        'You do not have edit rights to the server version of this file. Any edits you make will be saved as a local copy.',
      );
      fireEvent.click(await screen.findByRole('button', { name: 'Got it' }));
      await waitFor(() => expect(notice()).toBe(false));
      fireEvent.click(cardOf(id!));
      await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
      expect(notice()).toBe(false);
    },
  );
});
