// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { EditorDocument } from '../model/editorDocument';
import { CompositeCommand, RolledBackError, type Command } from './command';

const doc = {} as EditorDocument;

function recorder(log: string[], name: string, fail: { apply?: boolean; revert?: boolean } = {}): Command {
  return {
    type: name,
    apply() {
      if (fail.apply) throw new Error(`${name} apply failed`);
      log.push(`apply ${name}`);
    },
    revert() {
      if (fail.revert) throw new Error(`${name} revert failed`);
      log.push(`revert ${name}`);
    },
    coalesceKey: () => `key-${name}`,
    describe: () => `label ${name}`,
  };
}

describe('composite command', () => {
  it('applies in order, reverts in reverse, and speaks for its last member', () => {
    const log: string[] = [];
    const composite = new CompositeCommand([recorder(log, 'a'), recorder(log, 'b')]);
    composite.apply(doc);
    composite.revert(doc);
    expect(log).toEqual(['apply a', 'apply b', 'revert b', 'revert a']);
    expect(composite.coalesceKey()).toBe('key-b');
    expect(composite.describe()).toBe('label b');
    expect(new CompositeCommand([]).describe()).toBe('Edit');
  });

  it('rolls back finished members when one fails, and says so', () => {
    const log: string[] = [];
    const composite = new CompositeCommand([
      recorder(log, 'a'),
      recorder(log, 'b'),
      recorder(log, 'c', { apply: true }),
    ]);
    let failure: unknown;
    try {
      composite.apply(doc);
    } catch (error) {
      failure = error;
    }
    expect(failure).toBeInstanceOf(RolledBackError);
    expect((failure as RolledBackError).message).toBe('c apply failed');
    expect(log).toEqual(['apply a', 'apply b', 'revert b', 'revert a']);
  });

  it('raises the original failure unchanged when rolling back fails too', () => {
    const log: string[] = [];
    const composite = new CompositeCommand([
      recorder(log, 'a', { revert: true }),
      recorder(log, 'b', { apply: true }),
    ]);
    expect(() => composite.apply(doc)).toThrow(/^b apply failed$/);
    let failure: unknown;
    try {
      composite.apply(doc);
    } catch (error) {
      failure = error;
    }
    expect(failure).not.toBeInstanceOf(RolledBackError);
  });
});
