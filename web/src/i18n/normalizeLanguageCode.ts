/** The one normal form of a language code used for every comparison: "sr_latn_rs" → "sr-Latn-RS". */
export function normalizeLanguageCode(text: string): string {
  const [language = '', ...rest] = text.replace(/_/g, '-').split('-');
  const subtags = rest.map((subtag) => {
    if (subtag.length === 4) return subtag.charAt(0).toUpperCase() + subtag.slice(1).toLowerCase();
    if (subtag.length <= 3) return subtag.toUpperCase();
    return subtag;
  });
  return [language.toLowerCase(), ...subtags].join('-');
}
