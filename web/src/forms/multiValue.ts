// Multi-select values travel as one text with the choices joined by commas (the server's
// `data` and the exports rely on it). Option labels may hold commas themselves, so a
// value is split by matching whole labels first, longest first.

export function splitMultiValue(value: string, options: readonly string[] | null): string[] {
  if (value === '') return [];
  const labels = [...new Set(options ?? [])]
    .filter((label) => label !== '')
    .sort((a, b) => b.length - a.length);
  const chosen: string[] = [];
  let rest = value;
  while (rest !== '') {
    const label = labels.find(
      (candidate) =>
        rest.startsWith(candidate) && (rest.length === candidate.length || rest[candidate.length] === ','),
    );
    const end = label !== undefined ? label.length : rest.indexOf(',') < 0 ? rest.length : rest.indexOf(',');
    const part = label ?? rest.slice(0, end).trim();
    if (part !== '' && !chosen.includes(part)) chosen.push(part);
    rest = rest.slice(end + 1);
  }
  return chosen;
}

export function joinMultiValue(choices: readonly string[]): string {
  return choices.join(',');
}
