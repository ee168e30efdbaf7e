export const FEATURES: string[];
export const FEATURE_EXCEPTIONS: Record<string, Record<string, string>>;
export const FILE_EXCEPTIONS: { file: string; allow: string; reason: string }[];
export const KNOWN_FOLDERS: string[];
export function allowedImports(folder: string): string[] | '*';
export function topFolders(sourceDir: string): string[];
export function folderOf(sourceDir: string, file: string): string | null;
export function importAllowed(from: string, to: string, file: string | null): boolean;
export function importTable(): string;
