function withNumber(name: string, number: number): string {
  const dot = name.lastIndexOf('.');
  const hasExtension = dot > 0 && dot > name.lastIndexOf('/');
  return hasExtension ? `${name.slice(0, dot)} (${number})${name.slice(dot)}` : `${name} (${number})`;
}

/**
 * Gives repeated names a number ("scan.pdf", "scan (2).pdf", "scan (3).pdf"), compared
 * without letter case, so no entry of an archive replaces another. A number that
 * another input already carries as its own name is skipped.
 */
export function uniqueEntryNames(names: readonly string[]): string[] {
  const own = new Set(names.map((name) => name.toLowerCase()));
  const used = new Set<string>();
  return names.map((name) => {
    let unique = name;
    for (let number = 2; used.has(unique.toLowerCase()); number++) {
      const candidate = withNumber(name, number);
      if (!own.has(candidate.toLowerCase())) unique = candidate;
    }
    used.add(unique.toLowerCase());
    return unique;
  });
}
