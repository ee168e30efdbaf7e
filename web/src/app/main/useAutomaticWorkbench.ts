import { useEffect, useRef } from 'react';

import { holdForFirstPage } from '../../files/model/firstPageHold';
import { isPdfTypeOrName } from '../../lib/mimeTypes';
import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { automaticWorkbench } from '../../services/workbench/automaticWorkbench';

/** Moves to the viewer or the file editor as files arrive; tells the caller when it did. */
export function useAutomaticWorkbench(onApplied?: () => void): void {
  const { files, isRestoring, setActiveFileIndex } = useFrameFiles();
  const nav = useNavigationActions();
  const previousCount = useRef(files.length);
  const applied = useRef(onApplied);
  applied.current = onApplied;

  useEffect(() => {
    const count = files.length;
    if (count === previousCount.current) return;
    // Where the user is now: the address may have chosen a workbench in the same moment.
    const { workbench, selectedTool } = nav.current();
    const plan = automaticWorkbench({
      previousCount: previousCount.current,
      count,
      workbench,
      selectedTool,
      isRestoring,
    });
    previousCount.current = count;
    if (!plan) return;
    if (plan.workbench === 'viewer') {
      // The viewer mounts and asks for its PDF later; the cards' reads must not go first.
      const shown = files[plan.activeFileIndex];
      if (shown && isPdfTypeOrName(shown)) holdForFirstPage();
      setActiveFileIndex(plan.activeFileIndex);
    }
    nav.restoreWorkbench(plan.workbench);
    applied.current?.();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- reacts to the number of files alone
  }, [files.length]);
}
