// Applying: the viewer's document is exported, every placed image is stamped in for
// good with PDFium and the result becomes a new version of the file.
import { useCallback, useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { readFileBytes } from '../engines';
import { computePageMetadata, useFileActions, useFileSelectors } from '../files/model';
import { useNavigationActions } from '../services/navigation/NavigationProvider';
import { useFrameFiles } from '../services/seams/frameFiles';
import { showToast } from '../ui/toasts/toastStore';
import { useOptionalViewer } from '../viewer/context/ViewerProvider';
import { saveAsVersion, singleFlight } from '../viewer/save/saveVersion';
import { findImageData } from './annotationImage';
import { decodeDataUrl } from './decodeImage';
import { useSignature } from './SignatureProvider';
import { stampSignatures, type StampItem } from './stampSignatures';

export function useApplySignatures(toolId: string): () => Promise<boolean> {
  const { t } = useTranslation();
  const signature = useSignature();
  const viewer = useOptionalViewer();
  const { files, activeFileIndex, setActiveFileIndex } = useFrameFiles();
  const selectors = useFileSelectors();
  const fileActions = useFileActions();
  const navigation = useNavigationActions();
  const { placedSignatures, getPageAnnotations, getImageData, placement, setPlacementMode } = signature;
  const { setApplyingSignatures, setSignaturesApplied } = signature;

  const apply = useCallback(async (): Promise<boolean> => {
    setPlacementMode(false);
    const target = files[activeFileIndex] ?? files[0];
    const file = target ? selectors.getFile(target.id) : undefined;
    if (!target || !file) return false;
    setApplyingSignatures(true);
    try {
      const pages = [...new Set(placedSignatures.map((item) => item.pageIndex))];
      const found = pages.flatMap((pageIndex) =>
        getPageAnnotations(pageIndex).flatMap((annotation) => {
          const dataUrl =
            getImageData(annotation.id) ?? findImageData(annotation as unknown as Record<string, unknown>);
          return dataUrl ? [{ annotation, pageIndex, dataUrl }] : [];
        }),
      );
      const exported =
        (await viewer?.exportActions.saveAsCopy()) ?? new Uint8Array(await readFileBytes(file));
      let bytes = exported;
      if (found.length > 0) {
        const items: StampItem[] = await Promise.all(
          found.map(async ({ annotation, pageIndex, dataUrl }) => ({
            id: annotation.id,
            pageIndex,
            rect: { x: annotation.rect.origin.x, y: annotation.rect.origin.y, ...annotation.rect.size },
            image: await decodeDataUrl(dataUrl),
          })),
        );
        bytes = await stampSignatures(exported, items);
      }
      await saveAsVersion(bytes, toolId, {
        currentFileId: target.id,
        getStub: (id) => selectors.getTarnwellFileStub(id),
        consumeFiles: (ids, made, stubs) => fileActions.consumeFiles(ids, made, stubs),
        pageMetadata: computePageMetadata,
      });
      placement({ type: 'clear' });
      setActiveFileIndex(0);
      setSignaturesApplied(true);
      navigation.setHasUnsavedChanges(false);
      fileActions.setHasUnsavedChanges(false);
      return true;
    } catch (error) {
      console.error('[signatures] Apply failed:', error);
      showToast({
        alertType: 'error',
        title: t('sign.applyFailed', 'Could not apply signatures'),
        body: t('sign.applyFailedBody', 'Your signatures are still on the document. Try again.'),
      });
      return false;
    } finally {
      setApplyingSignatures(false);
    }
  }, [
    files,
    activeFileIndex,
    selectors,
    placedSignatures,
    getPageAnnotations,
    getImageData,
    viewer,
    toolId,
    fileActions,
    placement,
    setActiveFileIndex,
    setSignaturesApplied,
    navigation,
    setApplyingSignatures,
    setPlacementMode,
    t,
  ]);
  // Only one apply at a time: a second press while one runs joins it.
  return useMemo(() => singleFlight(apply), [apply]);
}
