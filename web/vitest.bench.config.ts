import { defineConfig } from 'vitest/config';

// Benchmarks that need the browser build and the stand-in; run by the scripts in bench/.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.benchrun.ts', 'src/**/*.benchrun.ts'],
    fileParallelism: false,
    testTimeout: 900_000,
    hookTimeout: 60_000,
  },
});
