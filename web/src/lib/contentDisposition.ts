// The one reader of file names in Content-Disposition headers.

function unquote(value: string): string {
  const trimmed = value.trim();
  if (trimmed.length >= 2 && trimmed.startsWith('"') && trimmed.endsWith('"')) {
    return trimmed.slice(1, -1).replace(/\\(.)/g, '$1');
  }
  return trimmed;
}

function percentDecode(value: string): string {
  try {
    return decodeURIComponent(value);
  } catch {
    return value;
  }
}

/** One parameter's raw value: quoted (with escapes) or up to the next ";". */
function parameter(header: string, name: string): string | null {
  const pattern = new RegExp(
    `(?:^|;)\\s*${name.replace('*', '\\*')}\\s*=\\s*("(?:[^"\\\\]|\\\\.)*"|[^;]*)`,
    'i',
  );
  const match = pattern.exec(header);
  return match ? match[1]! : null;
}

/**
 * The file name a reply offers: `filename*` (RFC 8187, charset'language'percent-encoded
 * UTF-8) first, else `filename` (quoted or bare, percent-decoded). A bad escape keeps
 * the raw text. Null when the header names no file.
 */
export function readContentDispositionFilename(header: string | null | undefined): string | null {
  if (!header) return null;
  const extended = parameter(header, 'filename*');
  if (extended !== null) {
    const value = unquote(extended);
    const encoded = /^[^']*'[^']*'(.*)$/.exec(value);
    const name = percentDecode(encoded ? encoded[1]! : value);
    if (name) return name;
  }
  const plain = parameter(header, 'filename');
  if (plain === null) return null;
  const name = percentDecode(unquote(plain));
  return name || null;
}
