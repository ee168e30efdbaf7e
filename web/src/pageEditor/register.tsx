import { lazy, memo, Suspense, useLayoutEffect, useRef } from 'react';

import { useFileSelectors, useWorkbenchFiles } from '../files/model/hooks';
import { registerWorkbenchView } from '../services/workbench/workbenchViews';
import { QuietLoading } from '../ui/LoadingView';

// Loaded when the page editor is first shown, not with the frame's first paint.
const PageTracks = lazy(() => import('./ui/PageTracks').then((module) => ({ default: module.PageTracks })));

/**
 * The editor's area while its code arrives. Its size is the editor's: the first pages'
 * pictures are asked for from it at once, and drawn while the code and the tiles come.
 */
function OpeningArea() {
  const stubs = useWorkbenchFiles();
  const { getFile } = useFileSelectors();
  const area = useRef<HTMLDivElement>(null);
  const asked = useRef(false);
  useLayoutEffect(() => {
    const box = area.current?.getBoundingClientRect();
    if (asked.current || !box || box.width === 0 || box.height === 0) return;
    asked.current = true;
    void import('./ui/openingThumbnails').then((module) => module.askOpeningThumbnails(stubs, box, getFile));
  }, [stubs, getFile]);
  return (
    <div ref={area}>
      <QuietLoading />
    </div>
  );
}

// The editor takes nothing from the frame's redraws (it reads what it needs itself), and a
// redraw while the frame settles after the switch would run over its hundreds of tiles.
const PageEditorView = memo(function PageEditorView() {
  return (
    <Suspense fallback={<OpeningArea />}>
      <PageTracks />
    </Suspense>
  );
});

registerWorkbenchView('pageEditor', PageEditorView);
