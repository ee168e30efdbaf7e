// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { EditStore } from '../editing/editStore';
import { deleteAnnotations, listAnnotations } from '../existing/annotationModel';
import { identify, type RawAnnotation } from '../existing/existingAnnotation';
import { rawAnnotation } from '../existing/rawAnnotationFixture';
import { attachedLink, firstLinkOf, linkAddress, newLinkId } from './attachedLinks';
import { Subtype } from './toolStyles';

describe('the address an annotation may link to', () => {
  it.each([
    ['https://example.org/docs', 'https://example.org/docs'],
    ['  http://example.org ', 'http://example.org/'],
    ['mailto:someone@example.org', 'mailto:someone@example.org'],
    ['javascript:alert(1)', null],
    ['JavaScript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['data:text/html,<script>alert(1)</script>', null],
    ['vbscript:msgbox', null],
    // Without a scheme there is no base to lean on: it must not become an address inside the app.
    ['example.org/page', null],
    ['//example.org', null],
    ['', null],
  ])('%j becomes %j', (text, expected) => {
    expect(linkAddress(text)).toBe(expected);
  });
});

const rawLink = (partial: Partial<RawAnnotation>): RawAnnotation =>
  rawAnnotation({
    index: 1,
    objectNumber: 11,
    subtype: Subtype.Link,
    rect: [0, 0, 10, 10],
    inReplyToObject: 10,
    replyType: 'Group',
    ...partial,
  });

describe('links attached to an annotation', () => {
  it('names a new link "link-" + milliseconds + 7 base-36 characters', () => {
    expect(newLinkId(1700000000000, () => 0.5)).toBe('link-1700000000000-iiiiiii');
    expect(newLinkId()).toMatch(/^link-\d+-[0-9a-z]{7}$/);
  });

  it('groups a new link with its annotation over the same rectangle, out of the comments list, and deleted with it', () => {
    const store = new EditStore();
    store.attach('doc');
    store.history.add({
      id: 'note-1',
      pageIndex: 2,
      subtype: Subtype.Text,
      tool: 'textComment',
      rect: [10, 20, 34, 44],
      color: '#ffd54f',
      opacity: 1,
      strokeWidth: 0,
    });
    store.history.add(
      attachedLink({ id: 'note-1', pageIndex: 2, rect: [10, 20, 34, 44] }, 'https://a.example/', 'l'),
    );
    expect(store.history.annotations[1]).toMatchObject({
      subtype: Subtype.Link,
      pageIndex: 2,
      rect: [10, 20, 34, 44],
      uri: 'https://a.example/',
      inReplyToId: 'note-1',
      replyType: 'Group',
    });
    expect(listAnnotations(store).find((entry) => entry.annotation.id === 'l')?.annotation.replyType).toBe(
      'Group',
    );
    expect(firstLinkOf(store, 'note-1')).toEqual({ uri: 'https://a.example/' });
    deleteAnnotations(store, ['note-1']);
    expect(store.history.annotations).toEqual([]);
  });

  it('follows the file\u2019s first attached link before new ones, to a page when it has no address', () => {
    const store = new EditStore();
    store.attach('doc');
    store.set({
      existing: identify([
        {
          ...rawLink({
            objectNumber: 10,
            index: 0,
            subtype: Subtype.Text,
            inReplyToObject: 0,
            replyType: '',
          }),
          name: 'own',
        },
        rawLink({ targetPage: 4 }),
        rawLink({ objectNumber: 12, index: 2, uri: 'https://later.example/' }),
      ]),
    });
    store.history.add(
      attachedLink({ id: 'own', pageIndex: 0, rect: [0, 0, 10, 10] }, 'https://new.example/'),
    );
    expect([firstLinkOf(store, 'own'), firstLinkOf(store, 'obj-11')]).toEqual([{ page: 4 }, null]);
  });
});
