import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useWorkbenchBar } from '../../services/workbench/WorkbenchBarProvider';
import { renderInFrame } from '../../testing/frameHarness';
import type { ViewerDocument } from '../document/ViewerDocument';
import { ReadAloud } from './ReadAloud';

/** A speech engine that speaks nothing and reports what it was asked. */
class FakeSynthesis extends EventTarget {
  voices: Array<{ name: string; lang: string; default: boolean }> = [];
  speak = vi.fn();
  cancel = vi.fn();
  getVoices = () => this.voices;
}

class FakeUtterance {
  rate = 1;
  lang = '';
  voice: unknown = null;
  onboundary = null;
  onend = null;
  onerror = null;
  constructor(readonly text: string) {}
}

let synthesis: FakeSynthesis;
beforeEach(() => {
  synthesis = new FakeSynthesis();
  vi.stubGlobal('speechSynthesis', synthesis);
  vi.stubGlobal('SpeechSynthesisUtterance', FakeUtterance);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const ENGLISH = { name: 'Kal', lang: 'en-US', default: true };

function documentSaying(text: string): ViewerDocument {
  return {
    pageCount: 1,
    text: async () => [{ str: text, hasEOL: false, transform: [1, 0, 0, 1, 10, 10], width: 40, height: 10 }],
  } as unknown as ViewerDocument;
}

/** The workbench bar as buttons, the way the frame draws it. */
function Bar() {
  const { buttons, actions } = useWorkbenchBar();
  return (
    <>
      {buttons.map((button) => (
        <button key={button.id} type="button" onClick={() => actions[button.id]?.()}>
          {button.label}
        </button>
      ))}
    </>
  );
}

/** The bar and Read Aloud over a document that the test can swap for another. */
function mount(document: ViewerDocument) {
  let show: (next: ViewerDocument) => void = () => undefined;
  function Shown() {
    const [shown, setShown] = useState(document);
    show = setShown;
    return <ReadAloud document={shown} currentPage={1} onGoToPage={() => undefined} />;
  }
  const view = renderInFrame(
    <>
      <Bar />
      <Shown />
    </>,
  );
  return { ...view, show: (next: ViewerDocument) => show(next) };
}

async function startReading() {
  fireEvent.click(await screen.findByRole('button', { name: 'Read Aloud' }));
  fireEvent.click(await screen.findByRole('button', { name: 'Start reading' }));
  await vi.waitFor(() => expect(synthesis.speak).toHaveBeenCalledTimes(1));
  synthesis.cancel.mockClear();
}

describe('Read Aloud in the viewer', () => {
  it('offers nothing until the engine has voices', async () => {
    mount(documentSaying('Hello'));
    expect(screen.queryByRole('button', { name: 'Read Aloud' })).toBeNull();
    synthesis.voices = [ENGLISH];
    act(() => {
      synthesis.dispatchEvent(new Event('voiceschanged'));
    });
    await screen.findByRole('button', { name: 'Read Aloud' });
  });

  it.each([
    {
      leaving: 'the workbench',
      leave: (view: ReturnType<typeof mount>) => view.unmount(),
    },
    {
      leaving: 'the file',
      leave: (view: ReturnType<typeof mount>) => view.show(documentSaying('Another file')),
    },
    {
      leaving: 'the page',
      leave: () => window.dispatchEvent(new Event('beforeunload')),
    },
  ])('falls silent on leaving $leaving', async ({ leave }) => {
    synthesis.voices = [ENGLISH];
    const view = mount(documentSaying('Hello there'));
    await startReading();
    expect(synthesis.speak.mock.calls[0]![0].text).toContain('Hello there');
    act(() => leave(view));
    expect(synthesis.cancel).toHaveBeenCalled();
  });
});
