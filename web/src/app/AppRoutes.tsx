import { lazy, Suspense, type ReactNode } from 'react';
import { Route, Routes } from 'react-router';

import { LoadingView } from '../ui/LoadingView';

const AppFrame = lazy(() => import('./AppFrame'));
const MobileScannerPage = lazy(() => import('./MobilePages').then((m) => ({ default: m.MobileScannerPage })));
const MobileSignPage = lazy(() => import('./MobilePages').then((m) => ({ default: m.MobileSignPage })));

function Loading({ children }: { children: ReactNode }) {
  return <Suspense fallback={<LoadingView />}>{children}</Suspense>;
}

export function AppRoutes() {
  return (
    <Routes>
      <Route
        path="/mobile-scanner"
        element={
          <Loading>
            <MobileScannerPage />
          </Loading>
        }
      />
      <Route
        path="/mobile-sign"
        element={
          <Loading>
            <MobileSignPage />
          </Loading>
        }
      />
      <Route
        path="*"
        element={
          <Loading>
            <AppFrame />
          </Loading>
        }
      />
    </Routes>
  );
}
