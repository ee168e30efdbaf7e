// Unit tests run with the real translation set-up; the test DOM cannot fetch the
// translation files, so every lookup shows its English text, as after a failed load.
// Files that touch no DOM run in Node's own environment (`// @vitest-environment node`):
// what only a page needs is loaded here for the others alone, so that those files do not
// pay for importing it.
import type { ComponentProps } from 'react';
import { afterEach, vi } from 'vitest';

const hasDom = typeof window !== 'undefined';

if (hasDom) {
  window.matchMedia ??= (query: string) =>
    ({
      matches: false,
      media: query,
      addEventListener() {},
      removeEventListener() {},
      addListener() {},
      removeListener() {},
    }) as unknown as MediaQueryList;

  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
}

// Mantine in its test mode draws in place and without transitions: a transition's timer
// otherwise outlives the test's DOM (same failure as below, from a closing menu or modal).
vi.mock('@mantine/core', async (importOriginal) => {
  const [mantine, { createElement }] = await Promise.all([
    importOriginal<typeof import('@mantine/core')>(),
    import('react'),
  ]);
  function MantineProvider(props: ComponentProps<typeof mantine.MantineProvider>) {
    return createElement(mantine.MantineProvider, { env: 'test', ...props });
  }
  return { ...mantine, MantineProvider };
});

if (hasDom) {
  const { cleanup, configure } = await import('@testing-library/react');
  // Testing Library unmounts on its own only where `afterEach` is a global, which it is
  // not here: without this, every tree a test renders stays mounted, and its timers fire
  // after the file's DOM is gone ("window is not defined", seen on a busy machine).
  afterEach(() => cleanup());
  // Suites run in parallel with the browser and shell suites; the one-second default
  // for findBy/waitFor fails a correct page on a busy machine.
  configure({ asyncUtilTimeout: 10_000 });

  const { i18next, initI18n } = await import('../i18n/i18n');
  initI18n();
  await new Promise<void>((resolve) => {
    if (i18next.isInitialized) resolve();
    else i18next.on('initialized', () => resolve());
  });
  await i18next.loadLanguages('en-US').catch(() => undefined);
}
