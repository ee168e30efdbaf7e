// The form layers draw the file's fields themselves (controls, button and signature
// pictures, designer outlines). Were the page picture to draw the same widgets too, every
// field would show twice, and a field moved or deleted in the designer would stay behind
// at its old place. So while the layers draw a file's fields, its page pictures leave
// exactly those widgets out; widgets of fields the layers do not know stay drawn.
import { useEffect } from 'react';

import { useFormFill } from '../../forms';
import { useViewer } from '../context/ViewerProvider';
import type { ViewerDocument } from '../document/ViewerDocument';

/** What PDF.js lists per field name: one entry per widget (and one for a parent with kids). */
export type FieldObjects = Record<string, readonly { id?: unknown }[]> | null;

/** The PDF.js ids of every widget of the named fields. */
export function widgetIdsOf(fieldObjects: FieldObjects, names: Iterable<string>): string[] {
  if (!fieldObjects) return [];
  const ids = new Set<string>();
  for (const name of names) {
    if (!Object.hasOwn(fieldObjects, name)) continue;
    for (const entry of fieldObjects[name] ?? [])
      if (typeof entry.id === 'string' && entry.id) ids.add(entry.id);
  }
  return [...ids];
}

const REASON = 'form layers';

export function FormWidgetsOffCanvas({ document }: { document: ViewerDocument }) {
  const form = useFormFill();
  const viewer = useViewer();
  const drawn = form.forFileId !== null && form.forFileId === viewer.flags.activeFileId;
  const fields = drawn ? form.state.fields : null;
  useEffect(() => {
    let live = true;
    if (!fields || fields.length === 0) {
      document.hideAnnotations(REASON, []);
      return;
    }
    void document
      .pdfjs()
      .then((proxy) => proxy.getFieldObjects())
      .then(
        (objects) => {
          if (live)
            document.hideAnnotations(
              REASON,
              widgetIdsOf(
                objects as FieldObjects,
                fields.map((field) => field.name),
              ),
            );
        },
        // Without PDF.js's field list the page keeps drawing the widgets: shown twice beats not at all.
        () => undefined,
      );
    return () => {
      live = false;
    };
  }, [document, fields]);
  return null;
}
