import { skipWhite, valueEnd } from './tokenizer';

/** One operator of a content stream with its operands, as text. */
export interface ContentOp {
  operator: string;
  operands: string[];
  start: number;
  end: number;
}

export const TEXT_SHOWING = new Set(['Tj', 'TJ', "'", '"']);
export const PAINTING = new Set(['S', 's', 'f', 'F', 'f*', 'B', 'B*', 'b', 'b*', 'n']);
export const MARKED_CONTENT = new Set(['BDC', 'BMC', 'EMC', 'MP', 'DP']);

const OPERATOR = /^[A-Za-z'"*]+[0-9]?$/;
const KEYWORD_VALUES = new Set(['true', 'false', 'null']);

/** Splits content into operators; an inline image (BI … ID … EI) is one "BI" operator. */
export function tokenizeContent(text: string): ContentOp[] {
  const ops: ContentOp[] = [];
  let operands: string[] = [];
  let opStart = -1;
  let i = 0;
  while (i < text.length) {
    i = skipWhite(text, i);
    if (i >= text.length) break;
    const end = valueEnd(text, i);
    if (end <= i) {
      i += 1;
      continue;
    }
    const token = text.slice(i, end);
    if (opStart < 0) opStart = i;
    if (OPERATOR.test(token) && !KEYWORD_VALUES.has(token)) {
      if (token === 'BI') {
        const data = text.indexOf('ID', end);
        const close = data < 0 ? -1 : findInlineImageEnd(text, data + 2);
        const stop = close < 0 ? text.length : close;
        ops.push({ operator: 'BI', operands: [], start: opStart, end: stop });
        i = stop;
      } else {
        ops.push({ operator: token, operands, start: opStart, end });
        i = end;
      }
      operands = [];
      opStart = -1;
      continue;
    }
    operands.push(token);
    i = end;
  }
  return ops;
}

function findInlineImageEnd(text: string, from: number): number {
  const pattern = /\sEI(?=[\s]|$)/g;
  pattern.lastIndex = from;
  const match = pattern.exec(text);
  return match ? match.index + match[0].length : -1;
}
