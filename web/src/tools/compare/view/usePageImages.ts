import { useEffect, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import { useFileSelectors } from '../../../files/model/hooks';
import { useToast } from '../../../ui/toasts/ToastProvider';
import { pageImages } from './pageImages';

const LONG_DOCUMENT_PAGES = 400;
const RENDERING_TOAST = 'compare-rendering';

/** Page images of both files, drawn on first need; a long pair shows how far drawing is. */
export function usePageImages(baseFileId: string, comparisonFileId: string) {
  const { t } = useTranslation();
  const selectors = useFileSelectors();
  const toast = useToast();
  useSyncExternalStore(pageImages.subscribe, pageImages.getVersion);

  useEffect(() => {
    for (const id of [baseFileId, comparisonFileId]) {
      const file = selectors.getFile(id);
      if (file) pageImages.request(id, file);
    }
  }, [baseFileId, comparisonFileId, selectors]);

  const base = pageImages.get(baseFileId);
  const comparison = pageImages.get(comparisonFileId);
  const baseDone = base?.urls.length ?? 0;
  const comparisonDone = comparison?.urls.length ?? 0;
  const long = Math.max(base?.total ?? 0, comparison?.total ?? 0) >= LONG_DOCUMENT_PAGES;
  const finished = Boolean(base?.done && comparison?.done);

  useEffect(() => {
    if (!long) return;
    const total = (base?.total ?? 0) + (comparison?.total ?? 0);
    if (!finished) {
      toast.show({
        id: RENDERING_TOAST,
        title: t('compare.rendering.title', 'Rendering pages'),
        body: t(
          'compare.rendering.progress',
          'Original {{base}} / {{baseTotal}} · Edited {{comparison}} / {{comparisonTotal}}',
          {
            base: baseDone,
            baseTotal: base?.total ?? 0,
            comparison: comparisonDone,
            comparisonTotal: comparison?.total ?? 0,
          },
        ),
        progressBarPercentage: total > 0 ? (100 * (baseDone + comparisonDone)) / total : 0,
        isPersistentPopup: true,
      });
      return;
    }
    toast.show({
      id: RENDERING_TOAST,
      alertType: 'success',
      title: t('compare.rendering.complete', 'Page rendering complete'),
      durationMs: 3000,
    });
  }, [long, finished, baseDone, comparisonDone, base?.total, comparison?.total, toast, t]);

  useEffect(() => () => toast.dismiss(RENDERING_TOAST), [toast]);

  return { base: base?.urls ?? [], comparison: comparison?.urls ?? [] };
}
