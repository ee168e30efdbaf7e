// Placed signatures, text and images on one viewer page; while placement is on, a
// click on the page puts the prepared item there.
import { X } from 'lucide-react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useTranslation } from 'react-i18next';

import { newAnnotationId } from '../viewer/annotation/annotationHistory';
import { placeAtClick, screenBox } from './placementGeometry';
import { useOptionalSignature } from './SignatureProvider';

export function SignaturePlacementLayer({
  pageIndex,
  viewport,
}: {
  pageIndex: number;
  viewport: PageViewport;
}) {
  const { t } = useTranslation();
  const signature = useOptionalSignature();
  if (!signature) return null;
  const { isPlacementMode, preparedImage, placedSignatures, placement, isApplyingSignatures } = signature;
  const items = placedSignatures.filter((item) => item.pageIndex === pageIndex);
  const placing = isPlacementMode && !!preparedImage && !isApplyingSignatures;
  if (!placing && items.length === 0) return null;
  return (
    <div
      className="vq-signature-layer"
      data-placing={placing || undefined}
      style={{
        position: 'absolute',
        inset: 0,
        zIndex: 2,
        cursor: placing ? 'copy' : undefined,
        pointerEvents: placing ? 'auto' : 'none',
      }}
      onClick={(event) => {
        if (!placing || !preparedImage) return;
        const bounds = event.currentTarget.getBoundingClientRect();
        const rect = placeAtClick(
          viewport,
          event.clientX - bounds.left,
          event.clientY - bounds.top,
          signature.placementPreviewSize ?? preparedImage,
        );
        placement({
          type: 'place',
          item: { id: newAnnotationId(), pageIndex, dataUrl: preparedImage.dataUrl, ...rect },
        });
      }}
    >
      {items.map((item) => {
        const box = screenBox(viewport, item);
        return (
          <div
            key={item.id}
            className="vq-placed-signature"
            data-signature-id={item.id}
            style={{ position: 'absolute', ...box, pointerEvents: 'auto', outline: '1px dashed #228be6' }}
          >
            <img
              src={item.dataUrl}
              alt=""
              draggable={false}
              style={{ width: '100%', height: '100%', display: 'block' }}
            />
            {!isApplyingSignatures && (
              <button
                type="button"
                className="vq-placed-signature-delete"
                aria-label={t('sign.deletePlaced', 'Delete signature')}
                onClick={(event) => {
                  event.stopPropagation();
                  placement({ type: 'remove', id: item.id });
                }}
                style={{
                  position: 'absolute',
                  top: -10,
                  right: -10,
                  width: 20,
                  height: 20,
                  borderRadius: 10,
                  border: 'none',
                  background: '#fa5252',
                  color: 'white',
                  display: 'grid',
                  placeItems: 'center',
                  padding: 0,
                  cursor: 'pointer',
                }}
              >
                <X size={12} />
              </button>
            )}
          </div>
        );
      })}
    </div>
  );
}
