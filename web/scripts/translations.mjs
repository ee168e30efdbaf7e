// Builds the English (US) reference translation file from the code itself: every
// lookup is written as t('key', 'English text') or translate('key', 'English text'),
// so the keys and their English texts live in one place. A count text may give its
// singular as `defaultValue_one` in the options; it is written as the key's "_one" form.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

import { stringify } from 'smol-toml';

const LOOKUP = /(?<![\w$.])(?<!function\s)(?:i18n\.|i18next\.)?\b(t|translate)\(/g;
// Marks a line whose lookup only passes a caller's key through.
const PASS_THROUGH = 'extract-ignore';
const SOURCE_FILE = /\.(ts|tsx)$/;
const SKIPPED = /(\.test\.tsx?|\.d\.ts)$/;

function sourceFiles(dir) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) {
      if (entry.name !== 'testing') found.push(...sourceFiles(path));
    } else if (SOURCE_FILE.test(entry.name) && !SKIPPED.test(entry.name)) {
      found.push(path);
    }
  }
  return found;
}

const ESCAPES = { n: '\n', t: '\t', r: '\r', b: '\b', f: '\f', v: '\v', 0: '\0' };

/** Reads a plain string literal at `start`; answers its value and end, or null. */
export function readStringLiteral(text, start) {
  const quote = text[start];
  if (quote !== "'" && quote !== '"' && quote !== '`') return null;
  let value = '';
  for (let i = start + 1; i < text.length; i += 1) {
    const char = text[i];
    if (char === quote) return { value, end: i + 1 };
    if (quote === '`' && char === '$' && text[i + 1] === '{') return null;
    if (char === '\n' && quote !== '`') return null;
    if (char !== '\\') {
      value += char;
      continue;
    }
    const next = text[i + 1];
    i += 1;
    if (next === 'u') {
      const braced = text[i + 1] === '{';
      const hex = braced ? text.slice(i + 2, text.indexOf('}', i)) : text.slice(i + 1, i + 5);
      value += String.fromCodePoint(parseInt(hex, 16));
      i += braced ? hex.length + 2 : 4;
    } else if (next === '\n') {
      // A line continuation adds nothing.
    } else {
      value += ESCAPES[next] ?? next;
    }
  }
  return null;
}

function skipSpace(text, index) {
  let i = index;
  while (i < text.length && /\s/.test(text[i])) i += 1;
  return i;
}

const SINGULAR_OPTION = /(?<![\w$])defaultValue_one\s*:\s*/y;

/**
 * The English singular of a count text: the `defaultValue_one` of the options object
 * that follows the English text at `index`, or null. Strings are stepped over whole,
 * so braces inside them ("{{count}}") do not end the object early.
 */
function readSingular(text, index) {
  const comma = skipSpace(text, index);
  if (text[comma] !== ',') return null;
  const open = skipSpace(text, comma + 1);
  if (text[open] !== '{') return null;
  let depth = 0;
  for (let i = open; i < text.length; i += 1) {
    const char = text[i];
    if (char === "'" || char === '"' || char === '`') {
      const literal = readStringLiteral(text, i);
      if (!literal) return null;
      i = literal.end - 1;
    } else if (char === '{') depth += 1;
    else if (char === '}') {
      depth -= 1;
      if (depth === 0) return null;
    } else if (depth === 1) {
      SINGULAR_OPTION.lastIndex = i;
      const option = SINGULAR_OPTION.exec(text);
      if (option) return readStringLiteral(text, i + option[0].length)?.value ?? null;
    }
  }
  return null;
}

function lineOf(text, index) {
  return text.slice(0, index).split('\n').length;
}

/** Every lookup of the given sources: key → English text, plus what is wrong. */
export function collectFromSources(sources) {
  const entries = new Map();
  const problems = [];
  for (const { name, text } of sources) {
    for (const match of text.matchAll(LOOKUP)) {
      const where = `${name}:${lineOf(text, match.index)}`;
      const lineEnd = text.indexOf('\n', match.index);
      if (text.slice(match.index, lineEnd === -1 ? undefined : lineEnd).includes(PASS_THROUGH)) continue;
      const keyStart = skipSpace(text, match.index + match[0].length);
      if (text[keyStart] === ')') continue; // a t() with no key is not a lookup
      const key = readStringLiteral(text, keyStart);
      if (!key) {
        problems.push(`${where}: the key is not a plain string`);
        continue;
      }
      const comma = skipSpace(text, key.end);
      const english = text[comma] === ',' ? readStringLiteral(text, skipSpace(text, comma + 1)) : null;
      if (!english) {
        problems.push(`${where}: "${key.value}" has no English text`);
        continue;
      }
      const texts = [[key.value, english.value]];
      const singular = readSingular(text, english.end);
      if (singular !== null) texts.push([`${key.value}_one`, singular]);
      for (const [name, value] of texts) {
        const known = entries.get(name);
        if (known !== undefined && known !== value)
          problems.push(`${where}: "${name}" has two English texts`);
        else entries.set(name, value);
      }
    }
  }
  return { entries, problems };
}

export function collectTranslations(srcDir) {
  const sources = sourceFiles(srcDir).map((path) => ({
    name: relative(srcDir, path),
    text: readFileSync(path, 'utf8'),
  }));
  return collectFromSources(sources);
}

/** The nested TOML document of the entries; a key may not be both a text and a table. */
export function toToml(entries) {
  const root = {};
  const problems = [];
  for (const key of [...entries.keys()].sort()) {
    const parts = key.split('.');
    let node = root;
    let clash = false;
    for (const part of parts.slice(0, -1)) {
      if (typeof node[part] === 'string') clash = true;
      else node = node[part] ??= {};
      if (clash) break;
    }
    const leaf = parts[parts.length - 1];
    if (clash || (leaf in node && typeof node[leaf] !== 'string')) {
      problems.push(`"${key}" is both a text and a group of texts`);
      continue;
    }
    node[leaf] = entries.get(key);
  }
  return { toml: stringify(root), problems };
}

export function buildReferenceFile(srcDir) {
  const { entries, problems } = collectTranslations(srcDir);
  const { toml, problems: layoutProblems } = toToml(entries);
  return { toml, problems: [...problems, ...layoutProblems], count: entries.size };
}
