import { extensionOf } from './listing';

export interface PickerSelection {
  selected: readonly string[];
  lastClicked: string | null;
}

export interface PickerRules {
  /** Null lets any number be picked. */
  maxSelectable: number | null;
  /** Lower- or upper-case extensions without the dot; empty accepts every file. */
  supportedFormats: readonly string[];
}

export type PickerRefusal = 'unsupported' | 'limit';

export interface PickerClickResult extends PickerSelection {
  refusal?: PickerRefusal;
}

export function isSupportedName(name: string | undefined, supportedFormats: readonly string[]): boolean {
  if (supportedFormats.length === 0) return true;
  const extension = extensionOf(name).toLowerCase();
  return supportedFormats.some((format) => format.replace(/^\./, '').toLowerCase() === extension);
}

/**
 * One click on an entry: a toggle, or with shift the range since the last click.
 * Unsupported entries are skipped; a maximum of one replaces the pick; picks past
 * another maximum are refused.
 */
export function pickerClick(
  selection: PickerSelection,
  id: string,
  shift: boolean,
  ordered: readonly { id: string; name?: string }[],
  rules: PickerRules,
): PickerClickResult {
  const supported = (entry: { name?: string } | undefined) =>
    entry !== undefined && isSupportedName(entry.name, rules.supportedFormats);
  const entry = ordered.find((candidate) => candidate.id === id);
  const lastIndex = selection.lastClicked ? ordered.findIndex((e) => e.id === selection.lastClicked) : -1;
  const index = ordered.findIndex((e) => e.id === id);

  if (shift && lastIndex >= 0 && index >= 0 && rules.maxSelectable !== 1) {
    const [from, to] = lastIndex < index ? [lastIndex, index] : [index, lastIndex];
    const range = ordered.slice(from, to + 1);
    const wanted = range.filter(supported).map((e) => e.id);
    const skipped = range.length !== wanted.length;
    const next = [...selection.selected];
    let limited = false;
    for (const candidate of wanted) {
      if (next.includes(candidate)) continue;
      if (rules.maxSelectable !== null && next.length >= rules.maxSelectable) {
        limited = true;
        break;
      }
      next.push(candidate);
    }
    const refusal: PickerRefusal | undefined = limited ? 'limit' : skipped ? 'unsupported' : undefined;
    return { selected: next, lastClicked: id, ...(refusal ? { refusal } : {}) };
  }

  if (selection.selected.includes(id)) {
    return { selected: selection.selected.filter((picked) => picked !== id), lastClicked: id };
  }
  if (!supported(entry)) return { ...selection, refusal: 'unsupported' };
  if (rules.maxSelectable === 1) return { selected: [id], lastClicked: id };
  if (rules.maxSelectable !== null && selection.selected.length >= rules.maxSelectable) {
    return { ...selection, refusal: 'limit' };
  }
  return { selected: [...selection.selected, id], lastClicked: id };
}
