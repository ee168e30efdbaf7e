import { useMediaQuery } from '@mantine/hooks';
import { memo } from 'react';

import { useToolLocationSync } from '../location/useToolLocationSync';
import { useNavigationState } from '../../services/navigation/NavigationProvider';
import { usePageMeta } from '../pageMeta/usePageMeta';
import { MobileBottomBar } from './MobileBottomBar';
import { NarrowLayout } from './NarrowLayout';
import { useAutomaticWorkbench } from './useAutomaticWorkbench';
import { usePathMirror } from './usePathMirror';
import { useStartView } from './useStartView';
import { WideLayout } from './WideLayout';
import { NARROW_QUERY } from '../../services/workbench/narrowQuery';

// The main view draws again with every address change (its hooks read the address); the
// layout reads none of it, and the workbench under it may hold hundreds of items (the page
// editor's tiles), so a change of address alone, such as the one following a tool's
// choice, leaves it alone.
const WideMainView = memo(function WideMainView() {
  useAutomaticWorkbench();
  return <WideLayout />;
});

/** The main work view: the tool panel and the workbench, laid out for the window's width. */
export function MainView() {
  const narrow = useMediaQuery(NARROW_QUERY, window.matchMedia?.(NARROW_QUERY).matches ?? false, {
    getInitialValueInEffect: false,
  });
  const { workbench } = useNavigationState();
  useToolLocationSync();
  usePathMirror();
  useStartView();
  usePageMeta();
  if (!narrow) return <WideMainView />;
  if (workbench !== 'signing') return <NarrowLayout />;
  // The signing view keeps the wide arrangement at every width; a narrow window hides the
  // rail, so the bottom bar stays as the way to the rest of the application.
  return (
    <div className="vq-narrow">
      <WideMainView />
      <MobileBottomBar onShowTools={showNothing} />
    </div>
  );
}

// Leaving the signing view mounts the narrow layout, which starts on its tools.
const showNothing = () => undefined;
