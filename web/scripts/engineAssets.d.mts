export function verifyEngineAssets(
  outDir: string,
  pdfjsFolders: readonly string[],
  enginesBundled: boolean,
): string[];
