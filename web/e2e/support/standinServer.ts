import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const DEFAULT_BINARY = fileURLToPath(
  new URL('../../../build/ci/testing/standin-server/vq_standin_server', import.meta.url),
);

/** The stand-in processing server's binary; the browser test run names it, a local run finds the ci build. */
export function standinBinary(): string | null {
  const binary = process.env.VQ_STANDIN_BINARY ?? DEFAULT_BINARY;
  return existsSync(binary) ? binary : null;
}

/** How long the stand-in may take to stop by its shutdown file before it is killed. */
const STOP_WAIT_MS = 20_000;

export interface StandinServer {
  port: number;
  close(): Promise<void>;
}

/** Starts the stand-in on a free loopback port, trusting the test page's origin. */
export async function startStandin(
  binary: string,
  pageOrigin: string,
  scenarios: string[] = [],
  /** More environment, e.g. the fixture file and the request journal. */
  env: Record<string, string> = {},
): Promise<StandinServer> {
  const folder = mkdtempSync(path.join(tmpdir(), 'vq-standin-'));
  const jar = path.join(folder, 'stand-in.jar');
  writeFileSync(jar, '');
  const child = spawn(binary, ['-jar', jar, '-Dserver.port=0'], {
    env: {
      ...process.env,
      VQ_STANDIN_EXTRA_ORIGIN: pageOrigin,
      VQ_STANDIN_SCENARIO: scenarios.join(','),
      TARNWELL_PDF_SHUTDOWN_FILE: path.join(folder, 'shutdown'),
      ...env,
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const port = await new Promise<number>((resolve, reject) => {
    let output = '';
    child.stdout.on('data', (chunk: Buffer) => {
      output += chunk.toString();
      const match = /running on port: (\d+)/.exec(output);
      if (match) resolve(Number(match[1]));
    });
    child.on('exit', (code) => reject(new Error(`the stand-in ended early (${code}): ${output}`)));
  });
  return {
    port,
    close: async () => {
      const exited = new Promise<void>((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) resolve();
        else child.once('exit', () => resolve());
      });
      writeFileSync(path.join(folder, 'shutdown'), 'stop');
      // It stops once its requests are answered; one still being worked on when the
      // browser has gone must not hold the suite's clean-up beyond its limit.
      let timer: ReturnType<typeof setTimeout> | undefined;
      const late = new Promise<'late'>((resolve) => {
        timer = setTimeout(() => resolve('late'), STOP_WAIT_MS);
      });
      if ((await Promise.race([exited, late])) === 'late') {
        console.warn(`the stand-in had not stopped ${STOP_WAIT_MS / 1000} s after its shutdown file; killed`);
        child.kill('SIGKILL');
        await exited;
      }
      clearTimeout(timer);
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
