// The viewer's side of a form save: bytes sent by the Form Editor or the form bar become
// a new version of the shown file, one save at a time.
import { useCallback, useEffect, useRef, useState } from 'react';

import { FORM_APPLY_EVENT, type FormApplyDetail } from '../../forms/formApply';
import { FormSavePath } from '../formBar/formSavePath';
import type { VersionDeps } from './saveVersion';

/** Answers the callback the document view calls with each document it has opened. */
export function useFormSavePath(deps: VersionDeps): (document: { key: string } | null) => void {
  const depsRef = useRef(deps);
  depsRef.current = deps;
  const [path] = useState(() => new FormSavePath(() => depsRef.current));

  useEffect(() => {
    path.open();
    const onApply = (event: Event) => {
      const detail = (event as CustomEvent<FormApplyDetail | undefined>).detail;
      if (!detail || typeof detail.complete !== 'function' || !(detail.blob instanceof Blob)) return;
      detail.complete(path.save(detail.blob));
    };
    window.addEventListener(FORM_APPLY_EVENT, onApply);
    return () => {
      window.removeEventListener(FORM_APPLY_EVENT, onApply);
      path.close();
    };
  }, [path]);

  // Document keys begin with the file id they show.
  return useCallback(
    (document: { key: string } | null) => path.documentLoaded(document?.key.split('|')[0] ?? null),
    [path],
  );
}
