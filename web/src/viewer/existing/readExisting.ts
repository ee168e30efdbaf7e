// The annotations of a file the viewer does not hold open, read by the page's engine.
import { withPdfiumBlob } from '../../engines';
import { AnnotationReader } from './annotationReader';
import { identify, type ExistingAnnotation, type RawAnnotation } from './existingAnnotation';

/**
 * Every annotation of every page except popups and form widgets, in page order. The file
 * goes into the engine a piece at a time: read whole and copied in at once, a large file
 * held the window for seconds as it was shown.
 */
export function readExistingAnnotations(file: Blob): Promise<ExistingAnnotation[]> {
  return withPdfiumBlob(file, (document, engine) => {
    const reader = new AnnotationReader(engine, document.handle);
    const raw: RawAnnotation[] = [];
    try {
      for (let pageIndex = 0; pageIndex < reader.pageCount; pageIndex++)
        for (const item of reader.readPage(pageIndex)) raw.push(item);
    } finally {
      reader.dispose();
    }
    return identify(raw);
  });
}
