import { useEffect } from 'react';

import { currentWindowLabel, invokeCommand } from './bridge';

/**
 * Names the window once on mount: after the page's own title, as the shell does on every
 * later change, or after the application while the page has none. Naming it after the
 * application alone would undo the shell's naming until the page's title next changed.
 */
export function useWindowTitle(): void {
  useEffect(() => {
    invokeCommand<string>('plugin:app|name')
      .then((name) =>
        invokeCommand('plugin:window|set_title', {
          label: currentWindowLabel(),
          value: document.title.trim() || name,
        }),
      )
      .catch(() => undefined);
  }, []);
}
