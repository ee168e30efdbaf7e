// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { FormFieldRecord } from '../../forms';
import { changedEnough, drawnBox, nudge, resizeBox, snap, snapTargets } from './editorGeometry';
import {
  actionDescription,
  buttonCommand,
  fontSizePx,
  isChecked,
  pageScale,
  radioValue,
  safeFormUrl,
  toggledValue,
} from './fieldRules';

function field(partial: Partial<FormFieldRecord>): FormFieldRecord {
  return {
    name: 'f',
    label: 'f',
    type: 'text',
    value: '',
    options: null,
    displayOptions: null,
    required: false,
    readOnly: false,
    multiSelect: false,
    multiline: false,
    tooltip: null,
    widgets: [],
    buttonLabel: null,
    buttonAction: null,
    ...partial,
  };
}

const widget = (y = 0) => ({ pageIndex: 0, x: 0, y, width: 20, height: 20 });

describe('check boxes and radio buttons', () => {
  it.each([
    ['On', 'On', true],
    ['Yes', 'On', true],
    ['Off', 'On', false],
    ['', 'On', false],
    ['Anything', undefined, true],
    ['Off', undefined, false],
    ['', undefined, false],
  ])('value %j with export value %j reads checked: %s', (value, exportValue, checked) => {
    expect(isChecked(value, exportValue)).toBe(checked);
  });

  it('unchecks to "Off" and checks to the export value, else "Yes"', () => {
    expect([toggledValue('On', 'On'), toggledValue('Off', 'On'), toggledValue('Off', undefined)]).toEqual([
      'Off',
      'On',
      'Yes',
    ]);
  });

  it('stores a radio choice as the widget position', () => {
    const widgets = [widget(0), widget(30), widget(60)];
    const radio = field({ type: 'radio', widgets });
    expect(widgets.map((item) => radioValue(radio, item))).toEqual(['0', '1', '2']);
  });
});

describe('sizes', () => {
  it('scales per axis, falling back to the zoom without a page size', () => {
    expect(pageScale({ width: 1224, height: 792 }, { width: 612, height: 792 }, 3)).toEqual({
      scaleX: 2,
      scaleY: 1,
    });
    expect(pageScale({ width: 100, height: 100 }, null, 1.5)).toEqual({ scaleX: 1.5, scaleY: 1.5 });
  });

  it.each([
    [{ fontSize: 10 }, false, 2, 20],
    [{ height: 100 }, true, 1, 14],
    [{ height: 5 }, true, 1, 6],
    [{ height: 20 }, false, 1, 13],
    [{ height: 4 }, false, 1, 6],
  ])('font size for %o (multi-line %s) at %s', (size, multiline, scaleY, expected) => {
    expect(fontSizePx(field({ multiline }), { ...widget(), ...size }, scaleY)).toBeCloseTo(expected);
  });
});

describe('buttons', () => {
  it.each([
    [{ buttonLabel: 'Print this' }, { kind: 'print' }],
    [{ buttonLabel: 'Download Form' }, { kind: 'save' }],
    [{ buttonLabel: 'Clear' }, { kind: 'reset' }],
    [{ buttonLabel: 'Go' }, { kind: 'none' }],
    [{ buttonAction: { type: 'named', namedAction: 'NextPage' } }, { kind: 'page', to: 'next' }],
    [{ buttonAction: { type: 'named', namedAction: 'Quit' } }, { kind: 'none' }],
    [{ buttonAction: { type: 'resetForm' } }, { kind: 'reset' }],
    [
      { buttonAction: { type: 'uri', url: 'https://example.org/x' } },
      { kind: 'open', url: 'https://example.org/x' },
    ],
    [{ buttonAction: { type: 'uri', url: 'javascript:alert(1)' } }, { kind: 'none' }],
    [{ buttonAction: { type: 'submitForm', url: 'file:///etc/passwd', submitFlags: 0 } }, { kind: 'none' }],
    [
      { buttonAction: { type: 'javascript', javascript: 'app.alert(1)' } },
      { kind: 'script', source: 'app.alert(1)' },
    ],
  ])('%o does %o', (partial, command) => {
    expect(buttonCommand(field({ type: 'button', ...(partial as Partial<FormFieldRecord>) }))).toEqual(
      command,
    );
  });

  it.each([
    ['mailto:a@b.c', 'mailto:a@b.c'],
    ['HTTPS://Example.org', 'https://example.org/'],
    ['data:text/html,x', null],
    ['relative/path', null],
  ])('opens %s as %s', (url, expected) => {
    expect(safeFormUrl(url)).toBe(expected);
  });

  it('describes actions in the button title', () => {
    expect(
      [
        { type: 'submitForm', url: 'https://x', submitFlags: 0 },
        { type: 'javascript', javascript: '' },
        { type: 'resetForm' },
      ].map((action) => actionDescription(action as never)),
    ).toEqual(['Submit to: https://x', 'Script', 'Reset Form']);
  });
});

describe('drawing and moving fields', () => {
  const page = { width: 600, height: 800 };

  it('makes a default-size field centred on a click or a drag under 5 px', () => {
    expect(drawnBox({ x: 100, y: 100 }, { x: 103, y: 101 }, { width: 150, height: 24 }, page)).toEqual({
      x: 25,
      y: 88,
      width: 150,
      height: 24,
    });
    expect(drawnBox({ x: 100, y: 100 }, { x: 60, y: 105 }, { width: 150, height: 24 }, page)).toEqual({
      x: 60,
      y: 100,
      width: 40,
      height: 5,
    });
  });

  it('keeps a click near the edge inside the page', () => {
    expect(drawnBox({ x: 2, y: 799 }, { x: 2, y: 799 }, { width: 150, height: 24 }, page)).toMatchObject({
      x: 0,
      y: 776,
    });
  });

  it('snaps within 6 px to edges and centres of other fields', () => {
    const { xs } = snapTargets([{ x: 100, y: 0, width: 50, height: 10 }]);
    expect(xs).toEqual([100, 125, 150]);
    expect([snap(94, xs), snap(93, xs), snap(129, xs), snap(140, xs)]).toEqual([100, 93, 125, 140]);
  });

  it('never resizes below 8 px nor past the page', () => {
    const box = { x: 100, y: 100, width: 40, height: 40 };
    expect(resizeBox(box, 'se', -100, -100, page)).toEqual({ x: 100, y: 100, width: 8, height: 8 });
    expect(resizeBox(box, 'nw', 100, 0, page)).toMatchObject({ x: 132, width: 8 });
    expect(resizeBox(box, 'e', 1000, 0, page)).toMatchObject({ width: 500 });
  });

  it('nudges by 1 px, 10 with Shift, and ignores other keys', () => {
    const box = { x: 5, y: 5, width: 10, height: 10 };
    expect(nudge(box, 'ArrowRight', false, page)).toMatchObject({ x: 6 });
    expect(nudge(box, 'ArrowLeft', true, page)).toMatchObject({ x: 0 });
    expect(nudge(box, 'ArrowDown', true, page)).toMatchObject({ y: 15 });
    expect(nudge(box, 'Enter', false, page)).toBeNull();
  });

  it('stages only changes above half a pixel', () => {
    const box = { x: 0, y: 0, width: 10, height: 10 };
    expect([changedEnough(box, { ...box, x: 0.5 }), changedEnough(box, { ...box, height: 10.6 })]).toEqual([
      false,
      true,
    ]);
  });
});
