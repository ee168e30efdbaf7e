// @vitest-environment jsdom
import { MantineProvider } from '@mantine/core';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

import type { Command } from '../commands/command';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import type { RunSnapshot } from '../model/snapshot';
import { PositionSize } from './PositionSize';

const dispatched: Array<Command | null> = [];
vi.mock('./dispatchCommand', () => ({
  dispatchCommand: (command: Command | null) => dispatched.push(command),
}));

// Rendering with Mantine is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  dispatched.length = 0;
});

const run = (id: string, x: number): RunSnapshot => ({
  id,
  pageIndex: 0,
  bounds: { x, y: 700, width: 120, height: 14 },
  matrix: { a: 1, b: 0, c: 0, d: 1, e: x, f: 703 },
  text: id,
  fontId: 'std:Helvetica',
  fontSize: 12,
  fill: { r: 0, g: 0, b: 0, a: 1 },
});

const panel = (object: RunSnapshot) => (
  <MantineProvider>
    <PositionSize placed={{ kind: 'run', object }} />
  </MantineProvider>
);

it('moves the object an X was typed for when a click selects another before the field is left', () => {
  const { rerender, container } = render(panel(run('first', 72)));
  const x = () => container.querySelector<HTMLInputElement>('input[data-field="x"]')!;
  fireEvent.focus(x());
  fireEvent.change(x(), { target: { value: '200' } });
  // The click on another run selects it before the field loses the focus.
  rerender(panel(run('second', 300)));
  fireEvent.blur(x());
  expect(dispatched).toHaveLength(1);
  const [command] = dispatched;
  expect(command).toBeInstanceOf(MoveTextRunCommand);
  expect(command).toMatchObject({ runId: 'first', dx: 128, dy: 0 });
  expect(screen.getByDisplayValue('300')).toBe(x());
});
