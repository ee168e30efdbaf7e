// What a fuzz target is: a public parser of outside data, its seeds, and the words its
// inputs are made of. A target throws only when the parser broke its contract (an
// error the caller does not expect, a result outside what it promises); time, heap and
// stack are watched by the runner for every target alike.

export interface FuzzTarget {
  name: string;
  /** Inputs grow no longer than this. */
  maxLength: number;
  /** Pieces of the input language that mutations insert and repeat. */
  tokens: string[];
  seeds(): Promise<Uint8Array[]>;
  run(input: Uint8Array): void | Promise<void>;
}

/** A broken promise of the parser, as opposed to an error it is expected to report. */
export class OracleFailure extends Error {
  override name = 'OracleFailure';
}

export function expectThat(condition: boolean, message: string): asserts condition {
  if (!condition) throw new OracleFailure(message);
}

const utf8 = new TextEncoder();
const utf8Reader = new TextDecoder('utf-8');

export const encode = (text: string): Uint8Array => utf8.encode(text);
export const decode = (bytes: Uint8Array): string => utf8Reader.decode(bytes);
