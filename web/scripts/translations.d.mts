export function readStringLiteral(text: string, start: number): { value: string; end: number } | null;
export function collectFromSources(sources: Array<{ name: string; text: string }>): {
  entries: Map<string, string>;
  problems: string[];
};
export function collectTranslations(srcDir: string): { entries: Map<string, string>; problems: string[] };
export function toToml(entries: Map<string, string>): { toml: string; problems: string[] };
export function buildReferenceFile(srcDir: string): { toml: string; problems: string[]; count: number };
