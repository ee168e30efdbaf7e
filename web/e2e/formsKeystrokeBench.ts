// Keystroke to painted value in the viewer's form layer: one field typed into while the
// page carries `count` fields, timed from the input event to the frame after the value
// shows. Run for a large and a small form in the same page, the small one the baseline.
import { createElement, useEffect, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';

import { FormFillProvider, useFormFill, type FormFieldRecord } from '../src/forms';
import type { FormBackends } from '../src/forms/backends';
import { ViewerProvider, useViewer } from '../src/viewer/context/ViewerProvider';
import { FormFieldLayer } from '../src/viewer/formLayers/FormFieldLayer';

const now = () => performance.now();
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const nextPaint = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

const viewport = {
  width: 1200,
  height: 1600,
  scale: 1,
  viewBox: [0, 0, 1200, 1600],
  convertToViewportRectangle: ([x1, y1, x2, y2]: number[]) => [x1, 1600 - y1!, x2, 1600 - y2!],
  convertToPdfPoint: (x: number, y: number) => [x, 1600 - y],
} as unknown as PageViewport;

function fieldsOf(count: number): FormFieldRecord[] {
  return Array.from({ length: count }, (_, index) => ({
    name: `field${index}`,
    label: `Field ${index}`,
    type: 'text' as const,
    value: '',
    options: null,
    displayOptions: null,
    required: index % 3 === 0,
    readOnly: false,
    multiSelect: false,
    multiline: false,
    tooltip: null,
    widgets: [
      { pageIndex: 0, x: (index % 10) * 120, y: Math.floor(index / 10) * 30, width: 110, height: 24 },
    ],
    buttonLabel: null,
    buttonAction: null,
  }));
}

function Loader({ count, children }: { count: number; children: ReactNode }) {
  const form = useFormFill();
  const viewer = useViewer();
  const { fetchFields } = form;
  const { setActiveFileId } = viewer;
  useEffect(() => {
    setActiveFileId('bench');
    void fetchFields(new Blob([`%PDF ${count}`]), 'bench');
  }, [count, fetchFields, setActiveFileId]);
  return createElement('div', null, children);
}

/** The viewer's form layer with `count` fields, mounted and shown; the caller unmounts it. */
async function mountForm(count: number) {
  const host = document.createElement('div');
  host.style.cssText = 'position:relative;width:1200px;height:1600px';
  document.body.append(host);
  const fields = fieldsOf(count);
  const backend = (name: 'pdf-lib' | 'pdfbox') => ({
    name,
    fetchFields: async () => fields,
    fillForm: async () => new Blob(['%PDF']),
  });
  const backends: FormBackends = { pdflib: backend('pdf-lib'), pdfbox: backend('pdfbox') };
  const root = createRoot(host);
  const layer = createElement(FormFieldLayer, { pageIndex: 0, viewport, fileName: 'bench.pdf' });
  const loaded = createElement(Loader, { count, children: layer });
  const viewer = createElement(ViewerProvider, { children: loaded });
  root.render(createElement(FormFillProvider, { backends, children: viewer }));
  const input = (index: number) =>
    host.querySelector<HTMLInputElement>(`input[data-field-name="field${index}"]`);
  while (!input(1)) await nextPaint();
  await nextPaint();
  return {
    input: (index: number) => input(index)!,
    close: () => {
      root.unmount();
      host.remove();
    },
  };
}

async function timeTyping(count: number, keystrokes: number): Promise<number> {
  const form = await mountForm(count);
  const input = form.input(1);
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  const times: number[] = [];
  try {
    for (let index = 0; index < keystrokes; index++) {
      const wanted = `${input.value}${String.fromCharCode(97 + (index % 26))}`;
      const start = now();
      setter.call(input, wanted);
      input.dispatchEvent(new Event('input', { bubbles: true }));
      while (input.value !== wanted) await nextPaint();
      await nextPaint();
      times.push(now() - start);
    }
  } finally {
    form.close();
  }
  return median(times);
}

/** Focus moved from field to field (as Tab does), timed to the frame after the new one shows it is active. */
async function timeFocusing(count: number, moves: number): Promise<number> {
  const form = await mountForm(count);
  const times: number[] = [];
  try {
    for (let move = 0; move < moves; move++) {
      const input = form.input(move % 5);
      const before = input.style.cssText;
      const start = now();
      input.focus();
      while (input.style.cssText === before) await nextPaint();
      await nextPaint();
      times.push(now() - start);
    }
  } finally {
    form.close();
  }
  return median(times);
}

const spread = (values: number[]) => ({
  min: Math.min(...values),
  median: median(values),
  max: Math.max(...values),
});

async function compare(time: (count: number) => Promise<number>) {
  // Interleaved, so load on the machine falls on both alike.
  const large: number[] = [];
  const small: number[] = [];
  for (let round = 0; round < 3; round++) {
    large.push(await time(500));
    small.push(await time(5));
  }
  return {
    fiveFieldsMs: spread(small),
    fiveHundredFieldsMs: spread(large),
    ratio: median(large) / median(small),
  };
}

export async function benchFormKeystroke(keystrokes = 40) {
  return {
    keystroke: await compare((count) => timeTyping(count, keystrokes)),
    focus: await compare((count) => timeFocusing(count, keystrokes)),
  };
}
