/**
 * The one reader of a reply's Content-Disposition file name. `filename*`
 * (RFC 8187: charset'language'percent-encoded bytes) wins over `filename`;
 * an escape that does not decode leaves the text as it came.
 */

interface DispositionParameter {
  name: string;
  value: string;
}

/** Splits "type; a=b; c=\"d;e\"" into parameters, honouring quoted strings and their escapes. */
function parameters(header: string): DispositionParameter[] {
  const found: DispositionParameter[] = [];
  let position = header.indexOf(';');
  while (position !== -1 && position < header.length) {
    position += 1;
    const equals = header.indexOf('=', position);
    if (equals === -1) break;
    const name = header.slice(position, equals).trim().toLowerCase();
    let cursor = equals + 1;
    while (header[cursor] === ' ' || header[cursor] === '\t') cursor += 1;
    let value = '';
    if (header[cursor] === '"') {
      cursor += 1;
      while (cursor < header.length && header[cursor] !== '"') {
        if (header[cursor] === '\\' && cursor + 1 < header.length) cursor += 1;
        value += header[cursor];
        cursor += 1;
      }
      position = header.indexOf(';', cursor);
    } else {
      const end = header.indexOf(';', cursor);
      value = header.slice(cursor, end === -1 ? undefined : end).trim();
      position = end;
    }
    found.push({ name, value });
  }
  return found;
}

function percentDecoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function extendedValue(value: string): string {
  const match = /^([^']*)'[^']*'(.*)$/.exec(value);
  if (!match) return percentDecoded(value);
  const [, charsetName = '', encoded = ''] = match;
  const charset = charsetName.toLowerCase();
  if (charset === 'iso-8859-1' || charset === 'latin1') {
    return encoded.replace(/%([0-9a-f]{2})/gi, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
  }
  return percentDecoded(encoded);
}

export function readContentDispositionFilename(header: string | null | undefined): string | null {
  if (!header) return null;
  const found = parameters(header);
  const extended = found.find((parameter) => parameter.name === 'filename*');
  if (extended && extended.value !== '') return extendedValue(extended.value);
  const plain = found.find((parameter) => parameter.name === 'filename');
  if (plain && plain.value !== '') return percentDecoded(plain.value);
  return null;
}
