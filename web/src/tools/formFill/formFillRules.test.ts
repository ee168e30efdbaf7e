import { AxiosError, AxiosHeaders } from 'axios';
import { afterEach, describe, expect, it } from 'vitest';

import { FORM_APPLY_EVENT, sendFormApply, type FormApplyDetail } from '../../forms/formApply';
import { field } from '../../forms/testing/fieldFixtures';
import { checkboxTicked } from './FieldInput';
import { fillablePages } from './FillMode';
import { saveFailureText } from './saveFailure';
import { pickTargetStub } from './useFormTarget';

function replyError(status: number, data: unknown): AxiosError {
  const headers = new AxiosHeaders();
  return new AxiosError(
    'Request failed with status code ' + status,
    'ERR_BAD_RESPONSE',
    undefined,
    undefined,
    {
      status,
      statusText: '',
      headers,
      config: { headers },
      data,
    },
  );
}

describe('save failure text', () => {
  it.each([
    { case: 'detail first', error: replyError(400, { message: 'm', detail: 'd', error: 'e' }), text: 'd' },
    { case: 'then message', error: replyError(400, { error: 'e', message: 'm' }), text: 'm' },
    { case: 'then title', error: replyError(400, { title: 't' }), text: 't' },
    {
      case: 'a JSON reply as a Blob',
      error: replyError(500, new Blob(['{"error":"from blob"}'])),
      text: 'from blob',
    },
    { case: 'a plain text reply', error: replyError(500, 'Broken PDF'), text: 'Broken PDF' },
    {
      case: '413 without a message',
      error: replyError(413, ''),
      text: 'File too large. Try reducing the PDF size first.',
    },
    {
      case: 'a server message beats 413',
      error: replyError(413, { message: 'Limit is 5 MB' }),
      text: 'Limit is 5 MB',
    },
    {
      case: 'the error text',
      error: new Error('The PDF viewer is not ready to save.'),
      text: 'The PDF viewer is not ready to save.',
    },
    { case: 'nothing known', error: {}, text: 'Could not apply the changes' },
  ])('$case', async ({ error, text }) => {
    expect(await saveFailureText(error)).toBe(text);
  });
});

describe('the apply event', () => {
  let remove: (() => void) | null = null;
  afterEach(() => remove?.());

  it('fails at once when no viewer takes it', async () => {
    await expect(sendFormApply(new Blob(['%PDF']))).rejects.toThrow('The PDF viewer is not ready to save.');
  });

  it('resolves when the viewer completes the save it took', async () => {
    let finish!: () => void;
    const listener = (event: Event) => {
      (event as CustomEvent<FormApplyDetail>).detail.complete(
        new Promise<void>((resolve) => {
          finish = resolve;
        }),
      );
    };
    window.addEventListener(FORM_APPLY_EVENT, listener);
    remove = () => window.removeEventListener(FORM_APPLY_EVENT, listener);
    let done = false;
    const sent = sendFormApply(new Blob(['%PDF'])).then(() => {
      done = true;
    });
    await Promise.resolve();
    expect(done).toBe(false);
    finish();
    await sent;
    expect(done).toBe(true);
  });
});

describe('the Fill panel', () => {
  it('targets the first selected file, else the first file', () => {
    const stubs = [{ id: 'a' }, { id: 'b' }, { id: 'c' }];
    expect(pickTargetStub(stubs, ['c', 'b'])?.id).toBe('b');
    expect(pickTargetStub(stubs, ['gone'])?.id).toBe('a');
    expect(pickTargetStub([], [])).toBeNull();
  });

  it.each([
    { exportValue: 'On', value: 'On', ticked: true },
    { exportValue: 'On', value: 'Yes', ticked: true },
    { exportValue: 'On', value: 'Off', ticked: false },
    { exportValue: undefined, value: 'anything', ticked: true },
    { exportValue: undefined, value: 'Off', ticked: false },
    { exportValue: undefined, value: '', ticked: false },
  ])(
    'a check box with export value $exportValue reads "$value" as ticked: $ticked',
    ({ exportValue, value, ticked }) => {
      const box = field('box', {
        type: 'checkbox',
        widgets: [{ pageIndex: 0, x: 0, y: 0, width: 9, height: 9, exportValue }],
      });
      expect(checkboxTicked(box, value)).toBe(ticked);
    },
  );

  it('lists fillable fields by page, pages ascending, leaving out buttons and signatures', () => {
    const on = (pageIndex: number) => [{ pageIndex, x: 0, y: 0, width: 1, height: 1 }];
    const pages = fillablePages([
      field('late', { widgets: on(2) }),
      field('first', { widgets: on(0) }),
      field('button', { type: 'button', widgets: on(0) }),
      field('second', { widgets: on(0) }),
      field('sig', { type: 'signature', widgets: on(1) }),
    ]);
    expect(pages.map(([page, fields]) => [page, fields.map((f) => f.name)])).toEqual([
      [0, ['first', 'second']],
      [2, ['late']],
    ]);
  });
});
