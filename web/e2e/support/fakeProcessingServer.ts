import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';

/** Answers the configuration address of the processing server, with CORS for the page. */
export async function startFakeProcessingServer(config: object = {}) {
  const requests: Array<{ method: string; url: string; browserId?: string }> = [];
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
    } else if (request.url === '/api/v1/config/app-config') {
      response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(config));
    } else {
      response.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return { port, requests, close: () => new Promise<void>((resolve) => server.close(() => resolve())) };
}
