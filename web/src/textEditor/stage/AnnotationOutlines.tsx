import { memo } from 'react';
import { useTranslation } from 'react-i18next';

import type { DisplayTransformData } from '../model/displayTransform';
import type { AnnotationKind, AnnotationOutline } from '../model/types';
import { toPixelBox } from './runPlacement';

/**
 * Form fields, free-text and stamp annotations drawn over the page: outlined and titled so a
 * user who clicks their text learns why it does not turn into a box. A press on one counts
 * as empty page space (it clears the selection and may start a marquee).
 */
export const AnnotationOutlines = memo(function AnnotationOutlines({
  annotations,
  display,
  scale,
}: {
  annotations: readonly AnnotationOutline[];
  display: DisplayTransformData;
  scale: number;
}) {
  const { t } = useTranslation();
  const titles: Record<AnnotationKind, string> = {
    widget: t('pdfTextEditor.stage.formField', "Form field - not page text, so it can't be edited here"),
    freetext: t(
      'pdfTextEditor.stage.annotationText',
      "Annotation text - not page text, so it can't be edited here",
    ),
    stamp: t('pdfTextEditor.stage.stamp', "Stamp annotation - not page text, so it can't be edited here"),
  };
  return (
    <>
      {annotations.map((annotation) => {
        const box = toPixelBox(display, annotation.rect, scale);
        // Slivers and empty rectangles are no help to anyone.
        if (box.width <= 1 || box.height <= 1) return null;
        return (
          <div
            key={annotation.id}
            className="vq-editor-annotation"
            data-kind={annotation.kind}
            data-stage-fill="true"
            title={titles[annotation.kind]}
            style={{
              position: 'absolute',
              left: box.left,
              top: box.top,
              width: box.width,
              height: box.height,
              boxSizing: 'border-box',
              border: '1px dashed rgba(130, 90, 200, 0.7)',
              zIndex: 1,
            }}
          />
        );
      })}
    </>
  );
});
