// Serves the vendored scanner scripts from the build's own origin. They are checked
// against the digests pinned beside them, so a file changed by hand or by a bad
// checkout fails the build instead of running on a user's phone.
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import path from 'node:path';

/** Files whose bytes do not match their pinned digest, or that cannot be read. */
export function pinnedFileProblems(folder, pin) {
  const problems = [];
  for (const [name, entry] of Object.entries(pin.files)) {
    let digest;
    try {
      digest = createHash('sha256')
        .update(readFileSync(path.join(folder, name)))
        .digest('hex');
    } catch (error) {
      problems.push(`${name}: ${error.message}`);
      continue;
    }
    if (digest !== entry.sha256) problems.push(`${name}: sha256 ${digest}, pinned ${entry.sha256}`);
  }
  return problems;
}

export function readPin(folder) {
  return JSON.parse(readFileSync(path.join(folder, 'pin.json'), 'utf8'));
}

/** Emits the served files of a vendored folder under `dest`. */
export function vendoredScripts(folder, dest) {
  const pin = readPin(folder);
  return {
    name: 'vq-vendored-scripts',
    buildStart() {
      const problems = pinnedFileProblems(folder, pin);
      if (problems.length > 0) {
        throw new Error(`Vendored files differ from ${pin.package}:\n${problems.join('\n')}`);
      }
    },
    generateBundle() {
      for (const [name, entry] of Object.entries(pin.files)) {
        if (!entry.served) continue;
        this.emitFile({
          type: 'asset',
          fileName: `${dest}/${name}`,
          source: readFileSync(path.join(folder, name)),
        });
      }
    },
    configureServer(server) {
      server.middlewares.use(`/${dest}/`, (request, response, next) => {
        const name = decodeURIComponent((request.url ?? '').split('?')[0].replace(/^\//, ''));
        if (!pin.files[name]?.served) return next();
        response.setHeader('Content-Type', 'text/javascript');
        response.end(readFileSync(path.join(folder, name)));
      });
    },
  };
}
