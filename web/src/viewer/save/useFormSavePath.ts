// The viewer's side of a form save: bytes sent by the Form Editor become a new version
// of the shown file, one save at a time.
import { useEffect, useRef } from 'react';

import { FORM_APPLY_EVENT, type FormApplyDetail } from '../../forms/formApply';
import { saveAsVersion, type VersionDeps } from './saveVersion';

export function useFormSavePath(deps: VersionDeps): void {
  const depsRef = useRef(deps);
  depsRef.current = deps;

  useEffect(() => {
    let running = false;
    const save = async (blob: Blob) => {
      if (running) throw new Error('A form save is already in progress.');
      if (!depsRef.current.currentFileId) throw new Error('No PDF is open.');
      running = true;
      try {
        await saveAsVersion(new Uint8Array(await blob.arrayBuffer()), 'formFill', depsRef.current);
      } finally {
        running = false;
      }
    };
    const onApply = (event: Event) => {
      const detail = (event as CustomEvent<FormApplyDetail | undefined>).detail;
      if (!detail || typeof detail.complete !== 'function' || !(detail.blob instanceof Blob)) return;
      detail.complete(save(detail.blob));
    };
    window.addEventListener(FORM_APPLY_EVENT, onApply);
    return () => window.removeEventListener(FORM_APPLY_EVENT, onApply);
  }, []);
}
