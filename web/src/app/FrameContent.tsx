import { lazy, Suspense } from 'react';
import { useLocation } from 'react-router';

import { BannerSlot } from './BannerProvider';
import { LoadingView } from '../ui/LoadingView';
import { MainView } from './main/MainView';
import { QuickAccessRail } from './rail/QuickAccessRail';

const SettingsPage = lazy(() => import('../settings/SettingsPage'));
const DocsPage = lazy(() => import('../docs/DocsPage'));

/** The rail beside the page the path names: settings, documentation or the main work view. */
export function FrameContent() {
  const { pathname } = useLocation();
  let page;
  if (pathname.startsWith('/settings')) page = <SettingsPage />;
  else if (pathname.startsWith('/docs')) page = <DocsPage />;
  else page = <MainView />;

  return (
    <div className="vq-frame">
      <QuickAccessRail />
      <div className="vq-frame-content">
        <BannerSlot />
        <Suspense fallback={<LoadingView />}>{page}</Suspense>
      </div>
    </div>
  );
}
