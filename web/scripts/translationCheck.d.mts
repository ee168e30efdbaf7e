export function pluralCategories(code: string): string[];
export function checkTranslationFile(input: {
  code: string;
  file: string;
  text: string;
  reference: Map<string, string>;
}): { errors: string[]; missing: string[] };
export function checkLanguageFolders(input: {
  localesDir: string;
  reference: Map<string, string>;
  codes: readonly string[];
  readFolder: (dir: string) => string[];
  readFile: (file: string) => string | null;
}): { errors: string[]; warnings: string[] };
