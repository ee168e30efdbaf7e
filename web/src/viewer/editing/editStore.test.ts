// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { PendingAnnotation } from '../annotation/annotationHistory';
import { Subtype } from '../annotation/toolStyles';
import { EditStore } from './editStore';

const item = (id: string, tool: PendingAnnotation['tool']): PendingAnnotation => ({
  id,
  pageIndex: 0,
  subtype: tool === 'redact' ? Subtype.Redact : Subtype.Square,
  tool,
  rect: [0, 0, 10, 10],
  color: '#000000',
  opacity: 1,
  strokeWidth: 1,
});

describe('dirty rule', () => {
  it('is clean after attaching, dirty after a change, clean after save, and clean again when undone to nothing', () => {
    const store = new EditStore();
    store.attach('doc-1');
    expect(store.isDirty).toBe(false);
    store.history.add(item('a', 'square'));
    expect(store.isDirty).toBe(true);
    store.history.undo();
    expect(store.isDirty).toBe(false);
    store.history.redo();
    store.markSaved();
    expect([store.isDirty, store.history.annotations.length]).toEqual([false, 0]);
  });

  it('a new document starts a fresh history; the same key keeps it', () => {
    const store = new EditStore();
    store.attach('doc-1');
    store.history.add(item('a', 'square'));
    store.attach('doc-1');
    expect(store.history.annotations.length).toBe(1);
    store.attach('doc-2');
    expect([store.history.annotations.length, store.isDirty]).toEqual([0, false]);
  });
});

describe('redaction marks', () => {
  it('counts pending and applied marks, applying all or one', () => {
    const store = new EditStore();
    store.attach('doc');
    store.history.add(item('m1', 'redact'));
    store.history.add(item('m2', 'redact'));
    store.history.add(item('s', 'square'));
    expect([store.pendingMarks, store.appliedMarks]).toEqual([2, 0]);
    store.applyPendingMarks(['m2']);
    expect([store.pendingMarks, store.appliedMarks]).toEqual([1, 1]);
    store.applyPendingMarks();
    expect([store.pendingMarks, store.appliedMarks, store.isDirty]).toEqual([0, 2, true]);
  });

  it.each([
    ['an applied mark beside a highlight keeps only the mark', ['m1'], ['m1']],
    ['pending marks and annotations alone keep nothing', [], []],
  ])('discarding: %s', (_name, apply, kept) => {
    const store = new EditStore();
    store.attach('doc');
    store.history.add(item('m1', 'redact'));
    store.history.add(item('m2', 'redact'));
    store.history.add(item('h', 'square'));
    store.applyPendingMarks(apply);
    expect(store.keptOnDiscard.map((entry) => entry.id)).toEqual(kept);
  });
});
