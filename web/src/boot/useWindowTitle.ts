import { useEffect } from 'react';

import { currentWindowLabel, invokeCommand } from './bridge';

/** Puts the application's name on its own window, once on mount. */
export function useWindowTitle(): void {
  useEffect(() => {
    invokeCommand<string>('plugin:app|name')
      .then((name) => invokeCommand('plugin:window|set_title', { label: currentWindowLabel(), value: name }))
      .catch(() => undefined);
  }, []);
}
