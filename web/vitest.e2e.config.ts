import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.spec.ts'],
    fileParallelism: false,
    testTimeout: 30_000,
    hookTimeout: 30_000,
    // A poll without its own limit waits for the page as long as a loaded machine may
    // need (the built-in second is a speed goal such a machine misses).
    expect: { poll: { timeout: 15_000, interval: 100 } },
  },
});
