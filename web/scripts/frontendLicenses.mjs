// The front end's licence table: the third-party packages that end up in the
// bundle, with their versions and licences, as the About page reads it.
import license from 'rollup-plugin-license';

export const FRONTEND_LICENSES_FILE = 'licenses/frontend-licenses.json';

/** Rows sorted by package name; one row per package and version. */
export function licenseRows(dependencies) {
  const rows = new Map();
  for (const dependency of dependencies) {
    if (!dependency.name) continue;
    const row = {
      module: dependency.name,
      version: dependency.version ?? '',
      license: dependency.license ?? '',
    };
    rows.set(`${row.module}@${row.version}`, row);
  }
  return [...rows.values()].sort(
    (a, b) => a.module.localeCompare(b.module) || a.version.localeCompare(b.version),
  );
}

/** `extra`: packages the bundle carries outside npm (vendored files). */
export function frontendLicenses(extra = []) {
  let dependencies = [];
  const scanner = license({
    thirdParty: {
      includePrivate: false,
      output: (found) => {
        dependencies = found;
      },
    },
  });
  return {
    name: 'vq-frontend-licenses',
    apply: 'build',
    renderChunk(code, chunk, options) {
      // Only the scan is wanted; the chunk itself stays as it is.
      scanner.renderChunk(code, chunk, options);
      return null;
    },
    generateBundle() {
      scanner.generateBundle();
      this.emitFile({
        type: 'asset',
        fileName: FRONTEND_LICENSES_FILE,
        source: `${JSON.stringify(licenseRows([...dependencies, ...extra]), null, 1)}\n`,
      });
    },
  };
}
