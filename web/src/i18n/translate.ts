import i18next from 'i18next';

/**
 * Lookup for code outside the component tree. The English text is part of every
 * call: it is what the build's reference file is made from, and what shows when
 * no loaded translation holds the key.
 */
export function translate(key: string, english: string, values: Record<string, unknown> = {}): string {
  if (!i18next.isInitialized) return interpolate(english, values);
  return i18next.t(key, { ...values, defaultValue: english }); // extract-ignore: passes the caller's key
}

function interpolate(text: string, values: Record<string, unknown>): string {
  return text.replace(/\{\{\s*(\w+)\s*\}\}/g, (whole, name: string) =>
    name in values ? String(values[name]) : whole,
  );
}

/**
 * The interface's language for dates, times and numbers formatted outside the component
 * tree; undefined (the system's) only before the translations have started.
 */
export function interfaceLocale(): string | undefined {
  return i18next.isInitialized ? i18next.language : undefined;
}
