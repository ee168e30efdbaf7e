import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.spec.ts'],
    fileParallelism: false,
    // A check opens a fresh page, starts the engines and walks a whole task; each step waits
    // for what the user would see, and the whole is capped at what a machine running the
    // other suites beside it needs (a first check compiles the engines cold).
    testTimeout: 120_000,
    hookTimeout: 120_000,
    // A poll without its own limit waits for the page as long as a loaded machine may
    // need (the built-in second is a speed goal such a machine misses).
    expect: { poll: { timeout: 15_000, interval: 100 } },
  },
});
