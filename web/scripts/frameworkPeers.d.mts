import type { Plugin } from 'vite';

export function frameworkPeerModules(moduleIds: string[]): string[];
export function frameworkPeerCheck(): Plugin;
