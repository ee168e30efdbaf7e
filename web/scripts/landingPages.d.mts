import type { Plugin } from 'vite';

export function pageWithTexts(html: string, title: string, description: string): string;
export function landingFileName(path: string): string;
export function landingPages(textsFile: string): Plugin;
