import { afterEach, describe, expect, it } from 'vitest';

import { documentText, formattedSelection, selectShownText } from './textPicking';

/** Pages as PDF.js lays out their text: one span per run, a line break after a line's last run. */
function pages(...texts: string[][][]): HTMLElement {
  const root = document.createElement('div');
  root.innerHTML = texts
    .map(
      (lines) =>
        `<div class="vq-page"><div class="textLayer">${lines
          .map((runs) => runs.map((run) => `<span>${run}</span>`).join('') + '<br role="presentation">')
          .join(
            '',
          )}<div class="endOfContent"></div></div><div class="overlay"><button>Apply</button></div></div>`,
    )
    .join('');
  document.body.appendChild(root);
  return root;
}

const spans = (root: HTMLElement) => [...root.querySelectorAll('.textLayer span')];

afterEach(() => {
  document.body.innerHTML = '';
  window.getSelection()?.removeAllRanges();
});

describe('the selected text as copied', () => {
  it.each([
    {
      name: 'part of one run',
      from: [0, 1],
      to: [0, 4],
      expected: 'ell',
    },
    {
      name: 'runs of a line joined, lines on lines of their own',
      from: [0, 0],
      to: [2, 4],
      expected: 'Hello world\nnext',
    },
    {
      name: 'across pages, leaving out the buttons between them',
      from: [2, 0],
      to: [4, 5],
      expected: 'next line\nPage2',
    },
  ])('$name', ({ from, to, expected }) => {
    const root = pages(
      [
        ['Hello', ' world '],
        ['next', ' line'],
      ],
      [['Page2 text']],
    );
    const range = document.createRange();
    range.setStart(spans(root)[from[0]!]!.firstChild!, from[1]!);
    range.setEnd(spans(root)[to[0]!]!.firstChild!, to[1]!);
    window.getSelection()!.addRange(range);
    expect(formattedSelection(window.getSelection(), root)).toBe(expected);
  });

  it('is empty when nothing of the pages is selected', () => {
    const root = pages([['Hello']]);
    expect(formattedSelection(window.getSelection(), root)).toBe('');
    const range = document.createRange();
    range.selectNodeContents(root.querySelector('button')!);
    window.getSelection()!.addRange(range);
    expect(formattedSelection(window.getSelection(), root)).toBe('');
  });

  it('selecting all on screen takes every text layer from first to last', () => {
    const root = pages([['One'], ['two']], [['Three']]);
    expect(selectShownText(root)).toBe(true);
    expect(formattedSelection(window.getSelection(), root)).toBe('One\ntwo\nThree');
    expect(selectShownText(document.createElement('div'))).toBe(false);
  });
});

describe('the text of every page', () => {
  it('puts each line and each page on its own line, dropping pages without text', () => {
    expect(
      documentText([
        [{ str: 'Hello' }, { str: ' ' }, { str: 'world', hasEOL: true }, { str: 'second  ', hasEOL: true }],
        [],
        [{ str: 'Last page' }],
      ]),
    ).toBe('Hello world\nsecond\nLast page');
  });
});
