import type { TFunction } from 'i18next';

import { SPLIT_METHODS, type SplitMethod } from './operation';

export interface SplitMethodText {
  prefix: string;
  name: string;
}

/** The words a method card and its settings step are titled with. */
export function splitMethodText(t: TFunction, method: SplitMethod): SplitMethodText {
  const splitAt = t('split.prefix.splitAt', 'Split at');
  const splitBy = t('split.prefix.splitBy', 'Split by');
  switch (method) {
    case 'byPages':
      return { prefix: splitAt, name: t('split.methods.byPages', 'page numbers') };
    case 'byChapters':
      return { prefix: splitBy, name: t('split.methods.byChapters', 'chapters') };
    case 'bySections':
      return { prefix: splitBy, name: t('split.methods.bySections', 'sections') };
    case 'bySize':
      return { prefix: splitBy, name: t('split.methods.bySize', 'size') };
    case 'byPageCount':
      return { prefix: splitBy, name: t('split.methods.byPageCount', 'page count') };
    case 'byDocCount':
      return { prefix: splitBy, name: t('split.methods.byDocCount', 'document count') };
    case 'byPageDivider':
      return { prefix: splitBy, name: t('split.methods.byPageDivider', 'page divider') };
    case 'byPoster':
      return {
        prefix: t('split.prefix.splitInto', 'Split into'),
        name: t('split.methods.byPoster', 'poster'),
      };
  }
}

/** Every method as a choice labelled with its prefix and name. */
export function splitMethodOptions(t: TFunction): Array<{ value: SplitMethod; label: string }> {
  return SPLIT_METHODS.map((method) => {
    const text = splitMethodText(t, method);
    return { value: method, label: `${text.prefix} ${text.name}` };
  });
}
