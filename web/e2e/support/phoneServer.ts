import { fileURLToPath } from 'node:url';

import type { Session } from './browser';
import { startStandin, type StandinServer } from './standinServer';

// The stand-in serves the built front end, as a real server serves the phone pages.
const WEB_ROOT = fileURLToPath(new URL('../../dist-e2e', import.meta.url));

export interface PhoneServer {
  standin: StandinServer;
  origin: string;
  /** A request to the phone session routes, e.g. `files/{id}`. */
  api: (path: string, init?: RequestInit) => Promise<Response>;
}

export async function startPhoneServer(
  binary: string,
  session: Session,
  fixtures: string,
): Promise<PhoneServer> {
  const standin = await startStandin(binary, new URL(session.baseUrl).origin, [], {
    VQ_STANDIN_FIXTURES: fixtures,
    VQ_STANDIN_WEB_ROOT: WEB_ROOT,
  });
  const origin = `http://127.0.0.1:${standin.port}`;
  return { standin, origin, api: (path, init) => fetch(`${origin}/api/v1/mobile-scanner/${path}`, init) };
}
