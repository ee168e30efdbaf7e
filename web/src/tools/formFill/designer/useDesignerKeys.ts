import { useRef } from 'react';

import { PENDING_SELECTION_PREFIX, useFormFill } from '../../../forms';
import {
  copyExistingField,
  copyPendingField,
  pastedField,
  type FieldCopy,
} from '../../../forms/designer/clipboard';
import { useShortcut } from '../../../services/keyboard/useShortcut';
import type { FormTarget } from '../useFormTarget';
import { pageSizeOf } from './pageBox';

/** Undo, copy, paste, delete and Esc in the designer modes. */
export function useDesignerKeys(target: FormTarget | null): void {
  const form = useFormFill();
  const formRef = useRef(form);
  formRef.current = form;
  const targetRef = useRef(target);
  targetRef.current = target;
  const copied = useRef<FieldCopy | null>(null);

  useShortcut({
    id: 'form-designer',
    keyTest: () => formRef.current.mode !== 'fill' && !formRef.current.saving,
    perform: (event) => {
      const current = formRef.current;
      const command = event.ctrlKey || event.metaKey;
      const key = event.key.toLowerCase();
      const selected = current.selectedFieldName;
      const pendingId = selected?.startsWith(PENDING_SELECTION_PREFIX)
        ? selected.slice(PENDING_SELECTION_PREFIX.length)
        : null;
      if (command && key === 'z' && !event.shiftKey) {
        if (current.undo()) event.preventDefault();
      } else if (command && key === 'c' && selected) {
        const pending = pendingId ? current.pendingFields.find((field) => field.id === pendingId) : undefined;
        const existing = pendingId ? undefined : current.getField(selected);
        copied.current = pending ? copyPendingField(pending) : existing ? copyExistingField(existing) : null;
      } else if (command && key === 'v' && copied.current) {
        event.preventDefault();
        const copy = copied.current;
        const file = targetRef.current?.file;
        void (file ? pageSizeOf(file, copy.pageIndex ?? 0) : Promise.resolve(null)).then((page) => {
          const id = formRef.current.addPendingField(pastedField(copy, page));
          formRef.current.setSelectedField(`${PENDING_SELECTION_PREFIX}${id}`);
        });
      } else if ((event.key === 'Delete' || event.key === 'Backspace') && selected) {
        event.preventDefault();
        if (pendingId) current.removePendingField(pendingId);
        else current.toggleFieldDeleted(selected);
        current.setSelectedField(null);
      } else if (event.key === 'Escape') {
        if (current.mode === 'modify' && !current.dragActiveRef.current) current.setSelectedField(null);
        // The page's layers end their own drawing or drag with the same press.
        return false;
      } else return false;
    },
  });
}
