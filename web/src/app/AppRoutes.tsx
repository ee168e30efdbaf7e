import { lazy, Suspense, useState, type ComponentType, type ReactNode } from 'react';
import { matchPath, Route, Routes } from 'react-router';

import { LoadingView } from '../ui/LoadingView';

const PHONE_PATHS = ['/mobile-scanner', '/mobile-sign'] as const;

/** Whether the address shows the frame rather than one of the phone's pages. */
export function showsFrame(pathname: string): boolean {
  return !PHONE_PATHS.some((path) => matchPath(path, pathname) !== null);
}

let loadedFrame: ComponentType | null = null;
let frameLoading: Promise<{ default: ComponentType }> | null = null;

/**
 * The frame's code, asked for once. The entry asks for it before its first render, so the
 * frame draws in that render instead of after a loading view and a second pass.
 */
export function loadAppFrame(): Promise<{ default: ComponentType }> {
  frameLoading ??= import('./AppFrame').then(
    (module) => {
      loadedFrame = module.default;
      return module;
    },
    (error: unknown) => {
      // A failed fetch of its code is tried again by the route.
      frameLoading = null;
      throw error;
    },
  );
  return frameLoading;
}

const LazyAppFrame = lazy(loadAppFrame);
const MobileScannerPage = lazy(() => import('./MobilePages').then((m) => ({ default: m.MobileScannerPage })));
const MobileSignPage = lazy(() => import('./MobilePages').then((m) => ({ default: m.MobileSignPage })));

function Loading({ children }: { children: ReactNode }) {
  return <Suspense fallback={<LoadingView />}>{children}</Suspense>;
}

function Frame() {
  // Decided once: switching from the lazy form to the loaded one would mount the frame anew.
  const [Loaded] = useState(() => loadedFrame);
  // The boundary stays either way: the frame still waits for another language's file.
  return <Loading>{Loaded ? <Loaded /> : <LazyAppFrame />}</Loading>;
}

export function AppRoutes() {
  return (
    <Routes>
      <Route
        path={PHONE_PATHS[0]}
        element={
          <Loading>
            <MobileScannerPage />
          </Loading>
        }
      />
      <Route
        path={PHONE_PATHS[1]}
        element={
          <Loading>
            <MobileSignPage />
          </Loading>
        }
      />
      <Route path="*" element={<Frame />} />
    </Routes>
  );
}
