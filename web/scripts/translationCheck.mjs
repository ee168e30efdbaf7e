// Checks a language's translation file against the English reference texts. A fault
// that shows a broken text to the language's users fails; a key the language lacks
// only warns, because the lookup falls back to English.
import { parse } from 'smol-toml';

const PLURAL_SUFFIX = /^(.+)_(zero|one|two|few|many|other)$/;
const PLACEHOLDER = /\{\{\s*([^\s,}]+)[^}]*\}\}/g;
const TAG = /<(\/?)([A-Za-z][\w-]*|\d+)\s*(\/?)>/g;
// Kept as markup when a text is rendered rich; any other tag must be a slot the
// English text itself names.
const BASIC_TAGS = new Set(['br', 'strong', 'i', 'p']);
const VOID_TAGS = new Set(['br']);

/** Leaves of a nested table as dotted keys; a leaf that is not a string is named. */
function flatten(table, prefix, leaves, wrongType) {
  for (const [name, value] of Object.entries(table)) {
    const key = prefix ? `${prefix}.${name}` : name;
    if (typeof value === 'string') leaves.set(key, value);
    else if (value !== null && typeof value === 'object' && !Array.isArray(value) && !(value instanceof Date))
      flatten(value, key, leaves, wrongType);
    else wrongType.push(key);
  }
}

/** The plural categories a language's count texts need, as the lookup chooses them. */
export function pluralCategories(code) {
  try {
    return new Intl.PluralRules(code).resolvedOptions().pluralCategories;
  } catch {
    return ['one', 'other'];
  }
}

function placeholderNames(text) {
  return [...new Set([...text.matchAll(PLACEHOLDER)].map((match) => match[1]))].sort();
}

/** Tag names with their counts, or the first fault in the markup; `allowed` null takes any tag. */
function readTags(text, allowed) {
  const open = [];
  const counts = new Map();
  for (const [, closing, name, selfClosing] of text.matchAll(TAG)) {
    const tag = name.toLowerCase();
    if (allowed && !BASIC_TAGS.has(tag) && !allowed.has(tag)) return { fault: `unknown tag <${name}>` };
    if (!closing) counts.set(tag, (counts.get(tag) ?? 0) + 1);
    if (VOID_TAGS.has(tag) || selfClosing) continue;
    if (!closing) open.push(tag);
    else if (open.pop() !== tag) return { fault: `unbalanced tag </${name}>` };
  }
  if (open.length > 0) return { fault: `unclosed tag <${open[open.length - 1]}>` };
  return { counts };
}

function sameCounts(a, b) {
  return a.size === b.size && [...a].every(([name, count]) => b.get(name) === count);
}

function describeTags(counts) {
  return (
    [...counts].map(([name, count]) => (count > 1 ? `<${name}>×${count}` : `<${name}>`)).join(' ') || 'none'
  );
}

/** Faults of one translated text against its English text. */
function textFaults(english, translated, { pluralForm }) {
  const faults = [];
  const wanted = placeholderNames(english);
  const found = placeholderNames(translated);
  // A singular form may say "one" in words instead of showing the count.
  const optional = pluralForm ? new Set(['count']) : new Set();
  const lost = wanted.filter((name) => !found.includes(name) && !optional.has(name));
  const extra = found.filter((name) => !wanted.includes(name));
  if (lost.length > 0) faults.push(`placeholder ${lost.map((name) => `{{${name}}}`).join(', ')} is missing`);
  if (extra.length > 0)
    faults.push(`placeholder ${extra.map((name) => `{{${name}}}`).join(', ')} is not in English`);

  const englishTags = readTags(english, null);
  const slots = new Set(englishTags.counts ? englishTags.counts.keys() : []);
  const tags = readTags(translated, slots);
  if (tags.fault) faults.push(tags.fault);
  else if (englishTags.counts && !sameCounts(englishTags.counts, tags.counts)) {
    faults.push(`tags ${describeTags(tags.counts)} differ from English ${describeTags(englishTags.counts)}`);
  }
  return faults;
}

/**
 * Checks one language file. `reference` maps every English key to its text.
 * Answers the faults (each naming file and key) and the keys the language lacks.
 */
export function checkTranslationFile({ code, file, text, reference }) {
  let table;
  try {
    table = parse(text);
  } catch (error) {
    const message = error instanceof Error ? error.message.split('\n')[0] : String(error);
    return { errors: [`${file}: invalid TOML: ${message}`], missing: [] };
  }
  const leaves = new Map();
  const wrongType = [];
  flatten(table, '', leaves, wrongType);
  const errors = wrongType.map((key) => `${file}: ${key}: not a text`);
  const categories = pluralCategories(code);
  const pluralForms = new Map();

  for (const [key, translated] of leaves) {
    const plural = PLURAL_SUFFIX.exec(key);
    const base = plural ? reference.get(plural[1]) : undefined;
    // English may carry a form of its own ("_one"); a language still gives its forms for the base text.
    let english = base === undefined ? reference.get(key) : undefined;
    let pluralForm = false;
    if (english === undefined) {
      if (!plural || base === undefined) {
        errors.push(`${file}: ${key}: key is not in the English file`);
        continue;
      }
      if (!placeholderNames(base).includes('count')) {
        errors.push(`${file}: ${key}: plural form of a text without {{count}}`);
        continue;
      }
      if (plural[2] !== 'zero' && !categories.includes(plural[2])) {
        errors.push(`${file}: ${key}: plural form "_${plural[2]}" is not used by ${code}`);
        continue;
      }
      english = base;
      pluralForm = plural[2] !== 'other';
      const forms = pluralForms.get(plural[1]) ?? new Set();
      forms.add(plural[2]);
      pluralForms.set(plural[1], forms);
    }
    for (const fault of textFaults(english, translated, { pluralForm }))
      errors.push(`${file}: ${key}: ${fault}`);
  }

  for (const [base, forms] of pluralForms) {
    const lacking = categories.filter((category) => !forms.has(category));
    if (lacking.length > 0) {
      errors.push(
        `${file}: ${base}: plural forms ${lacking.map((category) => `"_${category}"`).join(', ')} missing for ${code}`,
      );
    }
  }

  const englishForm = (key) => reference.has(PLURAL_SUFFIX.exec(key)?.[1] ?? '');
  const missing = [...reference.keys()].filter(
    (key) => !leaves.has(key) && !pluralForms.has(key) && !englishForm(key),
  );
  return { errors, missing };
}

/**
 * Checks every language folder under `localesDir` against the reference. English (US)
 * is made from the code by the build, so a file of its own there is a fault too.
 */
export function checkLanguageFolders({ localesDir, reference, codes, readFolder, readFile }) {
  const errors = [];
  const warnings = [];
  const present = new Set(readFolder(localesDir));
  for (const folder of [...present].sort()) {
    if (!codes.includes(folder) || folder === 'en-US') {
      errors.push(`${localesDir}/${folder}: not a language this front end loads`);
    }
  }
  for (const code of codes) {
    if (code === 'en-US') continue;
    const file = `${localesDir}/${code}/translation.toml`;
    const text = present.has(code) ? readFile(file) : null;
    if (text === null) {
      warnings.push(`${code}: no translation file (every text falls back to English)`);
      continue;
    }
    const result = checkTranslationFile({ code, file, text, reference });
    errors.push(...result.errors);
    if (result.missing.length > 0) {
      warnings.push(
        `${code}: ${result.missing.length} keys missing (English shown): ${result.missing.join(', ')}`,
      );
    }
  }
  return { errors, warnings };
}
