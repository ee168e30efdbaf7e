import { useEffect, useState } from 'react';

import { translate } from '../i18n/translate';

/**
 * Shown while a route's chunk or its translations are on their way. Not a hook:
 * while the translations themselves load, the lookup answers the English text.
 */
export function LoadingView() {
  return (
    <div
      style={{
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        minHeight: '100vh',
        background: 'var(--mantine-color-body, Canvas)',
      }}
    >
      {translate('loading', 'Loading...')}
    </div>
  );
}

/** How long a view's code may take to arrive before the area says it is loading. */
export const QUIET_LOADING_MS = 400;

/**
 * The fallback of an area whose code loads on first use: blank at first, so code that
 * arrives at once (the usual case, from the embedded build) shows no loading text that
 * flashes and goes; the text only once the wait is long enough to be noticed.
 */
export function QuietLoading() {
  if (!useNoticeableWait(true)) return null;
  return (
    <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'center', height: '100%' }}>
      {translate('loading', 'Loading...')}
    </div>
  );
}

/**
 * Whether a wait has lasted long enough to be noticed: a spinner shown only then does not
 * flash for work that ends at once, nor draw frames that work has to share the thread with.
 */
export function useNoticeableWait(waiting: boolean): boolean {
  const [noticeable, setNoticeable] = useState(false);
  useEffect(() => {
    if (!waiting) return;
    const timer = window.setTimeout(() => setNoticeable(true), QUIET_LOADING_MS);
    return () => {
      window.clearTimeout(timer);
      setNoticeable(false);
    };
  }, [waiting]);
  return waiting && noticeable;
}
