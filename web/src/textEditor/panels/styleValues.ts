import type { Colour } from '../model/types';

const hex = (value: number) => Math.round(value).toString(16).padStart(2, '0');

export const colourHex = (colour: Pick<Colour, 'r' | 'g' | 'b'>) =>
  `#${hex(colour.r)}${hex(colour.g)}${hex(colour.b)}`;

export function parseHex(value: string): { r: number; g: number; b: number } | null {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(value.trim());
  if (!match) return null;
  return { r: parseInt(match[1]!, 16), g: parseInt(match[2]!, 16), b: parseInt(match[3]!, 16) };
}

/** The item whose value all share, by key; null when they differ ("mixed") or there are none. */
export function shared<T>(values: T[], key: (value: T) => string): T | null {
  const first = values[0];
  return first !== undefined && values.every((value) => key(value) === key(first)) ? first : null;
}
