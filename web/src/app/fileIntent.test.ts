import { afterEach, describe, expect, it, vi } from 'vitest';

import { watchFileIntent } from './fileIntent';

function dragWith(types: string[]): Event {
  const event = new Event('dragenter', { bubbles: true });
  Object.defineProperty(event, 'dataTransfer', { value: { types } });
  return event;
}

describe('the user reaching for a file starts the engine', () => {
  let stop: () => void = () => undefined;
  afterEach(() => {
    stop();
    document.body.replaceChildren();
  });

  function element(html: string): HTMLElement {
    document.body.innerHTML = html;
    return document.body.firstElementChild as HTMLElement;
  }

  it.each<[string, () => void, boolean]>([
    // The drop is answered first; the file it opens starts the engine then.
    ['files dragged over the window', () => element('<div></div>').dispatchEvent(dragWith(['Files'])), false],
    ['a hidden file input clicked by a button', () => element('<input type="file" hidden>').click(), true],
    ['a file input reached from the keyboard', () => element('<input type="file">').focus(), true],
    ['a text field focused', () => element('<input type="text">').focus(), false],
    ['a button clicked', () => element('<button>Go</button>').click(), false],
  ])('%s', (_, act, starts) => {
    const start = vi.fn();
    stop = watchFileIntent(window, start);
    act();
    expect(start).toHaveBeenCalledTimes(starts ? 1 : 0);
  });

  it('stops listening when asked', () => {
    const start = vi.fn();
    watchFileIntent(window, start)();
    element('<input type="file">').click();
    expect(start).not.toHaveBeenCalled();
  });
});
