import type { Plugin } from 'vite';

export interface Pin {
  package: string;
  licenses: { name: string; version: string; license: string }[];
  files: Record<string, { sha256: string; served: boolean }>;
}
export function readPin(folder: string): Pin;
export function pinnedFileProblems(folder: string, pin: Pin): string[];
export function vendoredScripts(folder: string, dest: string): Plugin;
