import { readFile, stat } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, normalize, sep } from 'node:path';

const TYPES: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.toml': 'application/toml',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

async function isFile(path: string): Promise<boolean> {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

export interface StaticServer {
  url: string;
  /** Serves `bytes` at `path` (beside the front end) and answers its address. */
  serve: (path: string, bytes: Uint8Array) => string;
  close: () => Promise<void>;
}

/** Serves a built front end with the shell's fallback chain. */
export async function startStaticServer(root: string): Promise<StaticServer> {
  const served = new Map<string, Uint8Array>();
  const hashedAssets = join(root, 'assets') + sep;
  const resolveAsset = async (urlPath: string): Promise<string | null> => {
    const path = decodeURIComponent(urlPath.split('?')[0] ?? '/');
    for (const candidate of [path, `${path}.html`, `${path}/index.html`, '/index.html']) {
      const file = normalize(join(root, candidate));
      if (!file.startsWith(root + sep)) continue;
      if (await isFile(file)) return file;
    }
    return null;
  };
  const server: Server = createServer((request, response) => {
    const bytes = served.get(request.url ?? '');
    if (bytes) {
      response.writeHead(200, { 'Content-Type': 'application/octet-stream' }).end(bytes);
      return;
    }
    void resolveAsset(request.url ?? '/').then(async (file) => {
      if (!file) {
        response.writeHead(404).end();
        return;
      }
      const headers: Record<string, string> = {
        'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      };
      // Built assets carry their content's hash in their names, so the browser may keep
      // them: a test that loads the page again then skips fetching and compiling them anew.
      if (file.startsWith(hashedAssets)) headers['Cache-Control'] = 'public, max-age=31536000, immutable';
      response.writeHead(200, headers);
      response.end(await readFile(file));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  const url = `http://127.0.0.1:${port}`;
  return {
    url,
    serve: (path, bytes) => {
      served.set(path, bytes);
      return `${url}${path}`;
    },
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
