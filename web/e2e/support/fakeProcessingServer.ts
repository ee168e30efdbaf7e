import { readFileSync } from 'node:fs';
import { createServer, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

/**
 * The stand-in's fixture file: what the boot endpoints answer. Read again on
 * every request, so a test may change it while the page runs; a missing or
 * unreadable file means no fixture.
 */
export interface StandinFixtures {
  appConfig?: Record<string, unknown>;
  endpointsAvailability?: unknown;
  endpointsAvailabilityStatus?: number;
  endpointEnabled?: Record<string, boolean>;
  groupEnabled?: Record<string, boolean>;
  loginDisclaimer?: unknown;
  footerInfo?: unknown;
}

export function readFixtures(file: string | undefined): StandinFixtures {
  if (!file) return {};
  try {
    const parsed: unknown = JSON.parse(readFileSync(file, 'utf8'));
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as StandinFixtures) : {};
  } catch {
    return {};
  }
}

function json(response: ServerResponse, body: unknown, status = 200): void {
  response.writeHead(status, { 'Content-Type': 'application/json' }).end(JSON.stringify(body));
}

export interface FakeServerOptions {
  /** The fixture file; defaults to the one named by VQ_STANDIN_FIXTURES. */
  fixturesFile?: string;
}

/** Answers the processing server's boot endpoints, with CORS for the page. */
export async function startFakeProcessingServer(config: object = {}, options: FakeServerOptions = {}) {
  const requests: Array<{ method: string; url: string; browserId?: string }> = [];
  const fixturesFile = options.fixturesFile ?? process.env.VQ_STANDIN_FIXTURES;
  const server = createServer((request, response) => {
    const origin = request.headers.origin ?? '*';
    response.setHeader('Access-Control-Allow-Origin', origin);
    response.setHeader('Access-Control-Allow-Credentials', 'true');
    response.setHeader('Access-Control-Allow-Headers', 'X-Browser-Id, Content-Type');
    response.setHeader('Vary', 'Origin');
    requests.push({
      method: request.method ?? '',
      url: request.url ?? '',
      browserId: request.headers['x-browser-id'] as string | undefined,
    });
    if (request.method === 'OPTIONS') {
      response.writeHead(204).end();
      return;
    }
    const url = new URL(request.url ?? '/', 'http://127.0.0.1');
    const fixtures = readFixtures(fixturesFile);
    const named = (table: Record<string, boolean> | undefined, key: string) =>
      json(response, table && Object.hasOwn(table, key) ? table[key] : true);
    switch (url.pathname) {
      case '/api/v1/config/app-config':
        return json(response, { ...config, ...fixtures.appConfig });
      case '/api/v1/config/endpoints-availability':
        if (fixtures.endpointsAvailabilityStatus)
          return json(response, {}, fixtures.endpointsAvailabilityStatus);
        return json(response, fixtures.endpointsAvailability ?? {});
      case '/api/v1/config/endpoint-enabled':
        return named(fixtures.endpointEnabled, url.searchParams.get('endpoint') ?? '');
      case '/api/v1/config/group-enabled':
        return named(fixtures.groupEnabled, url.searchParams.get('group') ?? '');
      case '/api/v1/config/login-disclaimer':
        return fixtures.loginDisclaimer === undefined
          ? response.writeHead(404).end()
          : json(response, fixtures.loginDisclaimer);
      case '/api/v1/ui-data/footer-info':
        return fixtures.footerInfo === undefined
          ? response.writeHead(404).end()
          : json(response, fixtures.footerInfo);
      default:
        response.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return { port, requests, close: () => new Promise<void>((resolve) => server.close(() => resolve())) };
}
