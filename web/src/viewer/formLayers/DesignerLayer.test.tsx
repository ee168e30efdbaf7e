import '../../testing/pointerEvents';
import { act, fireEvent, render } from '@testing-library/react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';

import { FormFillProvider, PENDING_SELECTION_PREFIX, useFormFill, type FormFieldRecord } from '../../forms';
import type { FormBackends } from '../../forms/backends';
import type { FormFillContextValue } from '../../forms/FormFillContext';
import { field } from '../../forms/testing/fieldFixtures';
import { DesignerLayer } from './DesignerLayer';

/** An unturned 200 × 200 pt page at zoom 2: 400 × 400 px. */
const viewport = {
  width: 400,
  height: 400,
  scale: 2,
  viewBox: [0, 0, 200, 200],
  convertToViewportRectangle: ([x1, y1, x2, y2]: number[]) => [
    x1! * 2,
    (200 - y1!) * 2,
    x2! * 2,
    (200 - y2!) * 2,
  ],
  convertToPdfPoint: (x: number, y: number) => [x / 2, 200 - y / 2],
} as unknown as PageViewport;

function backends(fields: FormFieldRecord[]): FormBackends {
  const backend = (name: 'pdf-lib' | 'pdfbox') => ({
    name,
    fetchFields: vi.fn(async () => fields),
    fillForm: vi.fn(async () => new Blob(['%PDF'])),
  });
  return { pdflib: backend('pdf-lib'), pdfbox: backend('pdfbox') };
}

async function mount(fields: FormFieldRecord[]) {
  const form: { current: FormFillContextValue | null } = { current: null };
  const Probe = ({ children }: { children: ReactNode }) => {
    form.current = useFormFill();
    return <>{children}</>;
  };
  const view = render(
    <FormFillProvider backends={backends(fields)}>
      <Probe>
        <DesignerLayer pageIndex={0} viewport={viewport} />
      </Probe>
    </FormFillProvider>,
  );
  await act(() => form.current!.fetchFields(new Blob(['%PDF']), 'file'));
  return { form: () => form.current!, view };
}

const layer = (view: ReturnType<typeof render>) =>
  view.container.querySelector<HTMLElement>('[data-testid="form-designer-layer"]')!;

function gesture(target: HTMLElement, from: [number, number], to: [number, number], surface: HTMLElement) {
  fireEvent.pointerDown(target, { button: 0, pointerId: 1, clientX: from[0], clientY: from[1] });
  fireEvent.pointerMove(surface, { pointerId: 1, clientX: to[0], clientY: to[1] });
  fireEvent.pointerUp(surface, { pointerId: 1, clientX: to[0], clientY: to[1] });
}

describe('drawing fields', () => {
  it('a 3 px drag makes a default-size field centred on the point; a real drag keeps its size', async () => {
    const { form, view } = await mount([]);
    act(() => {
      form().setMode('create');
      form().setCreationType('text');
    });
    gesture(layer(view), [200, 200], [203, 201], layer(view));
    // 150 × 24 points centred on (100, 100) points, bottom-up.
    expect(form().pendingFields[0]).toMatchObject({ type: 'text', x: 25, y: 88, width: 150, height: 24 });
    expect(form().selectedFieldName).toBe(`${PENDING_SELECTION_PREFIX}${form().pendingFields[0]!.id}`);

    // With a field selected, a click only deselects.
    gesture(layer(view), [10, 10], [10, 10], layer(view));
    expect(form().pendingFields).toHaveLength(1);
    expect(form().selectedFieldName).toBeNull();

    gesture(layer(view), [20, 300], [120, 340], layer(view));
    expect(form().pendingFields[1]).toMatchObject({ x: 10, y: 30, width: 50, height: 20 });
  });
});

describe('a release where the last move never arrived', () => {
  // A busy browser may drop the last move of a quick drag: the release's own point
  // is where the gesture ended, not the last move seen.
  const name = field('name', {
    widgets: [{ pageIndex: 0, x: 10, y: 10, width: 100, height: 20, cropBoxHeight: 200 }],
  });
  it.each([
    { what: 'drawing', mode: 'create' as const, fields: [] as FormFieldRecord[] },
    { what: 'moving', mode: 'modify' as const, fields: [name] },
  ])('$what ends at the release', async ({ mode, fields }) => {
    const { form, view } = await mount(fields);
    act(() => {
      form().setMode(mode);
      if (mode === 'create') form().setCreationType('text');
    });
    const from: [number, number] = mode === 'create' ? [20, 300] : [50, 30];
    const target =
      mode === 'create'
        ? layer(view)
        : view.container.querySelector<HTMLElement>('[data-designer-field="name"]')!;
    fireEvent.pointerDown(target, { button: 0, pointerId: 1, clientX: from[0], clientY: from[1] });
    fireEvent.pointerMove(layer(view), { pointerId: 1, clientX: from[0] + 50, clientY: from[1] + 20 });
    fireEvent.pointerUp(layer(view), { pointerId: 1, clientX: from[0] + 100, clientY: from[1] + 40 });
    if (mode === 'create')
      expect(form().pendingFields[0]).toMatchObject({ x: 10, y: 30, width: 50, height: 20 });
    else expect(form().modifiedFields.get('name')).toMatchObject({ x: 60, y: 150, width: 100, height: 20 });
  });
});

describe('modifying fields', () => {
  const name = field('name', {
    widgets: [{ pageIndex: 0, x: 10, y: 10, width: 100, height: 20, cropBoxHeight: 200 }],
  });

  it('moves a field and stages its new bottom-up rectangle; arrows nudge it', async () => {
    const { form, view } = await mount([name]);
    act(() => form().setMode('modify'));
    const outline = view.container.querySelector<HTMLElement>('[data-designer-field="name"]')!;
    gesture(outline, [50, 30], [90, 70], layer(view));
    expect(form().modifiedFields.get('name')).toMatchObject({ x: 30, y: 150, width: 100, height: 20 });

    fireEvent.keyDown(window, { key: 'ArrowRight', shiftKey: true });
    expect(form().modifiedFields.get('name')).toMatchObject({ x: 35, y: 150 });
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(form().selectedFieldName).toBeNull();
  });

  it('stops a resize at 8 px and does not move a deleted field', async () => {
    const { form, view } = await mount([name]);
    act(() => {
      form().setMode('modify');
      form().setSelectedField('name');
    });
    const handle = view.container.querySelector<HTMLElement>(
      '[data-designer-field="name"] [data-handle="e"]',
    )!;
    gesture(handle, [220, 40], [-200, 40], layer(view));
    expect(form().modifiedFields.get('name')).toMatchObject({ width: 4 });

    act(() => form().toggleFieldDeleted('name'));
    const before = form().modifiedFields.get('name');
    const outline = view.container.querySelector<HTMLElement>('[data-designer-field="name"]')!;
    gesture(outline, [50, 30], [150, 130], layer(view));
    expect(form().modifiedFields.get('name')).toEqual(before);
  });

  it('snaps a moved field to another within 6 px and shows the guides only while dragging', async () => {
    const other = field('other', {
      widgets: [{ pageIndex: 0, x: 150, y: 100, width: 40, height: 30, cropBoxHeight: 200 }],
    });
    const { form, view } = await mount([name, other]);
    act(() => form().setMode('modify'));
    const outline = view.container.querySelector<HTMLElement>('[data-designer-field="name"]')!;
    // Screen boxes: name 20..220 × 20..60, other 300..380 × 200..260. Move name's right
    // edge to 383 (3 px from other's right edge) and its top to 203.
    fireEvent.pointerDown(outline, { button: 0, pointerId: 1, clientX: 50, clientY: 30 });
    fireEvent.pointerMove(layer(view), { pointerId: 1, clientX: 213, clientY: 213 });
    const guides = (kind: string) =>
      [...view.container.querySelectorAll<HTMLElement>(`[data-snap-guide="${kind}"]`)].map((line) =>
        kind === 'vertical' ? line.style.left : line.style.top,
      );
    expect(guides('vertical')).toEqual(['380px']);
    expect(guides('horizontal')).toEqual(['200px']);
    fireEvent.pointerUp(layer(view), { pointerId: 1, clientX: 213, clientY: 213 });
    expect(view.container.querySelector('[data-snap-guide]')).toBeNull();
    // Snapped to x 180 px, y 200 px: 90 pt from the left, top at 100 pt → bottom-up 80.
    expect(form().modifiedFields.get('name')).toMatchObject({ x: 90, y: 80, width: 100, height: 20 });
  });
});
