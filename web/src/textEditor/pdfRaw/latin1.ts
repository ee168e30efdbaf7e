// Widening each byte to a UTF-16 code unit and letting the platform decoder build the
// string is dozens of times faster than passing the bytes as call arguments; chunks
// bound the widened copy for large files.
const CHUNK = 1024 * 1024;
const CALL_SLICE = 8 * 1024;
const littleEndian = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
let decoder: TextDecoder | null = null;

function decodeWide(bytes: Uint8Array): string | null {
  if (!littleEndian || typeof TextDecoder === 'undefined') return null;
  try {
    decoder ??= new TextDecoder('utf-16le');
    return decoder.decode(new Uint16Array(bytes));
  } catch {
    return null;
  }
}

function decodeByCalls(bytes: Uint8Array): string {
  const parts: string[] = [];
  for (let at = 0; at < bytes.length; at += CALL_SLICE) {
    const slice = bytes.subarray(at, Math.min(bytes.length, at + CALL_SLICE));
    parts.push(String.fromCharCode.apply(null, slice as unknown as number[]));
  }
  return parts.join('');
}

/** The bytes as text with one character per byte, so text offsets are byte offsets. */
export function bytesToLatin1(bytes: Uint8Array): string {
  if (bytes.length <= CHUNK) return decodeWide(bytes) ?? decodeByCalls(bytes);
  const parts: string[] = [];
  for (let at = 0; at < bytes.length; at += CHUNK) {
    const slice = bytes.subarray(at, Math.min(bytes.length, at + CHUNK));
    parts.push(decodeWide(slice) ?? decodeByCalls(slice));
  }
  return parts.join('');
}

/** Text of characters below 256 back to bytes. */
export function latin1ToBytes(text: string): Uint8Array {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i) & 0xff;
  return bytes;
}
