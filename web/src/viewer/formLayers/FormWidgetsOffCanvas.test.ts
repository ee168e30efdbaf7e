// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { widgetIdsOf, type FieldObjects } from './FormWidgetsOffCanvas';

const objects: FieldObjects = {
  name: [{ id: '12R' }],
  choice: [{ id: '20R' }, { id: '21R' }, { id: '22R' }],
  parent: [{ id: '30R' }, { id: '31R' }],
  odd: [{ id: 7 }, {}, { id: '' }],
};

describe('widgets the page picture leaves to the form layers', () => {
  it.each([
    { names: ['name'], ids: ['12R'] },
    { names: ['choice', 'parent'], ids: ['20R', '21R', '22R', '30R', '31R'] },
    // Fields PDF.js does not list stay drawn by the page.
    { names: ['unknown', 'name'], ids: ['12R'] },
    { names: ['toString', '__proto__', 'constructor'], ids: [] },
    { names: ['odd'], ids: [] },
    { names: [], ids: [] },
  ])('$names → $ids', ({ names, ids }) => {
    expect(widgetIdsOf(objects, names)).toEqual(ids);
  });

  it('leaves everything drawn without a field list', () => {
    expect(widgetIdsOf(null, ['name'])).toEqual([]);
  });
});
