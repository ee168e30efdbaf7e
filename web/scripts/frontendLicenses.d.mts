import type { Plugin } from 'vite';

export declare const FRONTEND_LICENSES_FILE: string;
export declare function licenseRows(
  dependencies: Array<{ name?: string | null; version?: string | null; license?: string | null }>,
): Array<{ module: string; version: string; license: string }>;
export declare function frontendLicenses(
  extra?: Array<{ name: string; version: string; license: string }>,
): Plugin;
