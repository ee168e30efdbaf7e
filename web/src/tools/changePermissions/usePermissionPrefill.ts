import { useEffect, useRef, useState } from 'react';

import type { TarnwellFile } from '../../files/model/types';
import { NO_RESTRICTIONS, type PermissionFlags } from './permissions';
import { readPermissionFlags } from './readPermissions';

export type PermissionReadState = 'idle' | 'loading' | 'failed' | 'several';

/**
 * Reads the restrictions of the one selected file into the form, once per file,
 * while no run is in progress and no results show.
 */
export function usePermissionPrefill(
  files: readonly TarnwellFile[],
  busy: boolean,
  apply: (flags: PermissionFlags) => void,
): PermissionReadState {
  const [state, setState] = useState<PermissionReadState>('idle');
  const readFor = useRef<string | null>(null);
  const single = files.length === 1 ? files[0]! : null;
  const applyRef = useRef(apply);
  applyRef.current = apply;

  useEffect(() => {
    if (files.length > 1) {
      setState('several');
      return;
    }
    if (!single || busy || readFor.current === single.fileId) {
      if (!single) setState('idle');
      return;
    }
    readFor.current = single.fileId;
    let current = true;
    applyRef.current(NO_RESTRICTIONS);
    setState('loading');
    readPermissionFlags(single).then(
      (flags) => {
        if (!current) return;
        applyRef.current(flags);
        setState('idle');
      },
      (error: unknown) => {
        if (!current) return;
        console.warn('Could not read the permissions of', single.name, error);
        setState('failed');
      },
    );
    return () => {
      current = false;
    };
  }, [single, files.length, busy]);
  return state;
}
