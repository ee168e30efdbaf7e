// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { AnnotationHistory, pastedCopy, type PendingAnnotation } from './annotationHistory';
import { Subtype } from './toolStyles';

const highlight = (id: string): PendingAnnotation => ({
  id,
  pageIndex: 0,
  subtype: Subtype.Highlight,
  tool: 'highlight',
  rect: [10, 20, 110, 40],
  quads: [[10, 20, 110, 40]],
  color: '#ffd54f',
  opacity: 0.6,
  strokeWidth: 0,
});
const mark = (id: string): PendingAnnotation => ({
  ...highlight(id),
  subtype: Subtype.Redact,
  tool: 'redact',
  color: '#000000',
});

describe('annotation history', () => {
  it('undoes and redoes every change, and a new change drops the redo steps', () => {
    const history = new AnnotationHistory();
    const listener = vi.fn();
    history.subscribe(listener);
    history.add(highlight('a'));
    history.add(highlight('b'));
    history.update('a', { color: '#ff0000' });
    history.undo();
    expect(history.annotations.map((item) => [item.id, item.color])).toEqual([
      ['a', '#ffd54f'],
      ['b', '#ffd54f'],
    ]);
    history.undo();
    history.redo();
    expect(history.annotations.map((item) => item.id)).toEqual(['a', 'b']);
    history.remove(['a']);
    expect([history.canRedo, history.annotations.map((item) => item.id)]).toEqual([false, ['b']]);
    expect(listener).toHaveBeenCalledTimes(history.changeCount);
  });

  it('ignores changes to what is not there, without counting them', () => {
    const history = new AnnotationHistory();
    history.update('missing', { color: '#000000' });
    history.remove(['missing']);
    history.undo();
    expect([history.changeCount, history.canUndo]).toEqual([0, false]);
  });

  it('clearing annotations keeps the redaction marks and reports how many went', () => {
    const history = new AnnotationHistory();
    history.add(highlight('a'));
    history.add(mark('m'));
    expect(history.clearAnnotations()).toBe(1);
    expect(history.annotations.map((item) => item.id)).toEqual(['m']);
    expect(history.clearAnnotations()).toBe(0);
  });
});

describe('paste', () => {
  it('moves a copy by +20 in x and −20 in y under a new id', () => {
    const copy = pastedCopy(highlight('a'), 'new');
    expect(copy).toMatchObject({
      id: 'new',
      pageIndex: 0,
      rect: [30, 0, 130, 20],
      quads: [[30, 0, 130, 20]],
    });
  });
});
