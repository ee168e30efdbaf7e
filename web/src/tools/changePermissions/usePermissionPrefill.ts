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
  // The file whose read has ended (read or failed).
  const [settledFor, setSettledFor] = useState<string | null>(null);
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
    let ended = false;
    applyRef.current(NO_RESTRICTIONS);
    setState('loading');
    readPermissionFlags(single).then(
      (flags) => {
        ended = true;
        if (!current) return;
        applyRef.current(flags);
        setState('idle');
        setSettledFor(single.fileId);
      },
      (error: unknown) => {
        ended = true;
        if (!current) return;
        console.warn('Could not read the permissions of', single.name, error);
        setState('failed');
        setSettledFor(single.fileId);
      },
    );
    return () => {
      current = false;
      // A read cut off before it ended is made again, so the form never waits for it in vain.
      if (!ended) readFor.current = null;
    };
  }, [single, files.length, busy]);
  // Until the one file's own restrictions are in, the form shows none of them: a run started
  // then would lift every restriction the file has.
  if (single && !busy && settledFor !== single.fileId && files.length === 1) return 'loading';
  return state;
}
