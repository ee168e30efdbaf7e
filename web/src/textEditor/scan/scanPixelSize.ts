import type { EditorDocument } from '../model/editorDocument';
import { objectBox } from '../model/engineReads';
import type { PageModel } from '../model/pageModel';
import type { PageRect } from './region';

const IMAGE = 3;

/**
 * The size in points of one pixel of the scanned picture under a rectangle; 0 when no
 * picture covers it. The widest picture wins: a scan lies under everything else.
 */
export function scanPixelSize(document: EditorDocument, page: PageModel, rect: PageRect): number {
  const { engine, memory } = document;
  const count = engine.FPDFPage_CountObjects(page.handle);
  let best = { width: 0, pixel: 0 };
  for (let i = 0; i < count; i += 1) {
    const object = engine.FPDFPage_GetObject(page.handle, i);
    if (!object || engine.FPDFPageObj_GetType(object) !== IMAGE) continue;
    const box = objectBox(memory, object);
    if (!box || box[0] > rect.x || box[2] < rect.x + rect.width) continue;
    if (box[1] > rect.y || box[3] < rect.y + rect.height) continue;
    const size = memory.scratch('pixel-size', 8);
    if (!engine.FPDFImageObj_GetImagePixelSize(object, size, size + 4)) continue;
    const pixels = memory.u32(size);
    const width = box[2] - box[0];
    if (pixels > 0 && width > best.width) best = { width, pixel: width / pixels };
  }
  return best.pixel;
}
