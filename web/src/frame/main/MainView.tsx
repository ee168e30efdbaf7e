import { useMediaQuery } from '@mantine/hooks';

import { useToolLocationSync } from '../location/useToolLocationSync';
import { useNavigationState } from '../navigation/NavigationProvider';
import { usePageMeta } from '../pageMeta/usePageMeta';
import { NarrowLayout } from './NarrowLayout';
import { useAutomaticWorkbench } from './useAutomaticWorkbench';
import { usePathMirror } from './usePathMirror';
import { useStartView } from './useStartView';
import { WideLayout } from './WideLayout';

export const NARROW_QUERY = '(max-width: 1024px)';

function WideMainView() {
  useAutomaticWorkbench();
  return <WideLayout />;
}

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
  // The signing view keeps the wide arrangement at every width.
  return narrow && workbench !== 'signing' ? <NarrowLayout /> : <WideMainView />;
}
