const ALL = /^all$/i;
const PAGE = /^[1-9]\d*$/;
const RANGE = /^[1-9]\d*-([1-9]\d*)?$/;
const FORMULA = /^[\d n+\-*/()]*$/;

function isValidItem(item: string): boolean {
  if (ALL.test(item) || PAGE.test(item) || RANGE.test(item)) return true;
  return item.includes('n') && FORMULA.test(item);
}

/**
 * The looser check for page fields that the server reads itself (pages,
 * open-ended ranges such as "5-", formulas in n): the server has the last word.
 */
export function isValidPageField(text: string): boolean {
  if (text.trim() === '') return false;
  // White space goes item by item: a pattern around the commas would rescan long runs of it.
  return text.split(',').every((raw) => {
    const item = raw.replace(/\s+/g, '');
    return item !== '' && isValidItem(item);
  });
}
