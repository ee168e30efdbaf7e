import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { TOOLS_TOUR } from './toolsTour';
import { TourRunner, startTour } from './TourOrchestrationProvider';
import { placePopover, stepAfter, tourMoveForKey } from './tourNavigation';
import type { TourWorkbench } from './tourWorkbench';

afterEach(cleanup);

describe('tour keys and moves', () => {
  it.each([
    ['ArrowRight', false, 'next'],
    ['ArrowLeft', false, 'back'],
    ['ArrowLeft', true, 'next'],
    ['ArrowRight', true, 'back'],
    ['Escape', true, 'close'],
    ['Enter', false, null],
  ] as const)('%s (right-to-left %s) means %s', (key, rtl, move) => {
    expect(tourMoveForKey(key, rtl)).toBe(move);
  });

  it.each([
    ['next', 0, 14, 1],
    ['next', 13, 14, null],
    ['back', 0, 14, 0],
    ['back', 5, 14, 4],
    ['close', 5, 14, null],
  ] as const)('%s from step %i of %i leads to %s', (move, current, count, next) => {
    expect(stepAfter(move, current, count)).toBe(next);
  });

  it('keeps the card in the window: below, above, beside, or centred without a target', () => {
    const view = { width: 1000, height: 800 };
    const card = { width: 300, height: 200 };
    expect(placePopover({ top: 100, left: 100, width: 200, height: 50 }, card, view)).toEqual({
      top: 162,
      left: 50,
    });
    expect(placePopover({ top: 700, left: 900, width: 90, height: 50 }, card, view)).toEqual({
      top: 488,
      left: 692,
    });
    expect(placePopover({ top: 100, left: 0, width: 200, height: 650 }, card, view)).toEqual({
      top: 325,
      left: 212,
    });
    expect(placePopover(null, card, view)).toEqual({ top: 300, left: 350 });
  });
});

function fakeWorkbench(): TourWorkbench & { calls: string[] } {
  const calls: string[] = [];
  return {
    calls,
    workbenchStubs: () => [{ id: 'mine', name: 'mine.pdf' }],
    selectedIds: () => ['mine'],
    clear: () => void calls.push('clear'),
    remove: (ids) => Promise.resolve(void calls.push(`remove ${ids.join()}`)),
    addStubs: (stubs) => Promise.resolve(void calls.push(`add ${stubs.map((stub) => stub.id).join()}`)),
    select: (ids) => void calls.push(`select ${ids.join()}`),
    storedStubs: () => Promise.resolve([]),
    deleteStored: () => Promise.resolve(),
  };
}

type Perform = (action: string) => Promise<void>;

function renderRunner(perform = vi.fn<Perform>(() => Promise.resolve())) {
  const workbench = fakeWorkbench();
  render(
    <MantineProvider env="test">
      <TourRunner workbench={workbench} perform={perform} tourFiles={new Set()} />
    </MantineProvider>,
  );
  return { workbench, perform };
}

const stepShown = () => Number(screen.getByTestId('tour').getAttribute('data-tour-step'));
const busy = () => screen.getByTestId('tour').hasAttribute('data-busy');
const press = (key: string) => fireEvent.keyDown(window, { key });

describe('the tools tour', () => {
  it('ignores the administrators tour and runs the tools tour from its event', () => {
    const { workbench } = renderRunner();
    act(() => startTour('admin'));
    expect(screen.queryByTestId('tour')).toBeNull();
    act(() => startTour('tools'));
    expect(stepShown()).toBe(0);
    expect(workbench.calls).toEqual(['clear']);
  });

  it('walks by keys and clicks, prepares each step once, ends on Finish and gives the files back', async () => {
    const { workbench, perform } = renderRunner();
    act(() => startTour('tools'));
    press('ArrowRight');
    fireEvent.click(document.querySelector('.vq-tour-backdrop')!);
    await waitFor(() => expect(stepShown()).toBe(2));
    expect(perform).toHaveBeenCalledWith('openCrop');
    press('ArrowLeft');
    await waitFor(() => expect(stepShown()).toBe(1));
    for (let step = 2; step < TOOLS_TOUR.length; step += 1) {
      await waitFor(() => expect(busy()).toBe(false));
      press('ArrowRight');
      await waitFor(() => expect(stepShown()).toBe(step));
    }
    const prepared = TOOLS_TOUR.flatMap((step) => (step.before ? [step.before] : []));
    expect(perform.mock.calls.map(([action]) => action)).toEqual(prepared);
    await waitFor(() => expect(screen.getByTestId('tour-next').textContent).toBe('Finish'));
    fireEvent.click(screen.getByTestId('tour-next'));
    expect(screen.queryByTestId('tour')).toBeNull();
    await waitFor(() => expect(workbench.calls).toEqual(['clear', 'add mine', 'select mine']));
  });

  it('closes on Escape while a step is still preparing, and a failed preparation does not stop the tour', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let release = () => undefined as void;
    const perform = vi.fn(
      (action: string) =>
        new Promise<void>((resolve, reject) => {
          if (action === 'openCrop') reject(new Error('no crop'));
          else release = resolve;
        }),
    );
    const { workbench } = renderRunner(perform);
    act(() => startTour('tools'));
    press('ArrowRight');
    press('ArrowRight');
    await waitFor(() => expect(stepShown()).toBe(2));
    await waitFor(() => expect(busy()).toBe(false));
    expect(errors).toHaveBeenCalled();
    press('ArrowRight');
    await waitFor(() => expect(stepShown()).toBe(3));
    press('Escape');
    expect(screen.queryByTestId('tour')).toBeNull();
    act(() => release());
    await waitFor(() => expect(workbench.calls).toEqual(['clear', 'add mine', 'select mine']));
    expect(screen.queryByTestId('tour')).toBeNull();
  });
});
