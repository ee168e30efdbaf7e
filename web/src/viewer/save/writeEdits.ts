// Writes the viewer's pending annotations and redaction marks into the PDF through
// PDFium and answers the new file's bytes. Redaction marks are applied for real: the
// text, images and paths under them leave the content, not just get covered.
import {
  closePdfiumDocument,
  openPdfiumDocument,
  runPdfiumTask,
  savePdfiumDocument,
  type PdfiumEngine,
} from '../../engines';
import { allocate, copyIn, release, viewOf } from '../../engines/pdfium/pdfiumMemory';
import type { ExistingEdits, PendingAnnotation } from '../annotation/annotationHistory';
import { safeExternalUrl } from '../../boot/desktop';
import { applyExistingLook } from '../existing/applyLook';
import { CUSTOM_DATA_KEY, type ExistingAnnotation } from '../existing/existingAnnotation';
import { Subtype } from '../annotation/toolStyles';
import type { PdfRect } from '../pages/textGeometry';

const COLOR = 0;
const INTERIOR_COLOR = 1;
const FLAG_PRINT = 4;

function hexToRgb(hex: string): [number, number, number] {
  const clean = hex.replace('#', '');
  const full = clean.length === 3 ? [...clean].map((char) => char + char).join('') : clean.padEnd(6, '0');
  const value = parseInt(full.slice(0, 6), 16) || 0;
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

function withFloats<T>(engine: PdfiumEngine, values: number[], work: (ptr: number) => T): T {
  const ptr = copyIn(engine, new Uint8Array(Float32Array.from(values).buffer));
  try {
    return work(ptr);
  } finally {
    release(engine, ptr);
  }
}

function withWide<T>(engine: PdfiumEngine, text: string, work: (ptr: number) => T): T {
  const bytes = new Uint8Array((text.length + 1) * 2);
  for (let index = 0; index < text.length; index++) {
    const code = text.charCodeAt(index);
    bytes[index * 2] = code & 255;
    bytes[index * 2 + 1] = code >> 8;
  }
  const ptr = copyIn(engine, bytes);
  try {
    return work(ptr);
  } finally {
    release(engine, ptr);
  }
}

/** FS_RECTF is left, top, right, bottom. */
const rectValues = ([x1, y1, x2, y2]: PdfRect) => [
  Math.min(x1, x2),
  Math.max(y1, y2),
  Math.max(x1, x2),
  Math.min(y1, y2),
];

/** FS_QUADPOINTSF: upper left, upper right, lower left, lower right. */
const quadValues = ([x1, y1, x2, y2]: PdfRect) => {
  const [left, right, bottom, top] = [Math.min(x1, x2), Math.max(x1, x2), Math.min(y1, y2), Math.max(y1, y2)];
  return [left, top, right, top, left, bottom, right, bottom];
};

export function setString(engine: PdfiumEngine, annot: number, key: string, value: string): void {
  withWide(engine, value, (ptr) => engine.FPDFAnnot_SetStringValue(annot, key, ptr));
}

function setColor(engine: PdfiumEngine, annot: number, type: number, hex: string, alpha = 255): void {
  const [r, g, b] = hexToRgb(hex);
  engine.FPDFAnnot_SetColor(annot, type, r, g, b, alpha);
}

const POPUP = 16;
const REPLY_TYPE_GROUP = 2;

/** A link's address as the C string PDFium takes (the address is ASCII once normalised). */
function setLinkAddress(engine: PdfiumEngine, annot: number, address: string): void {
  const bytes = new TextEncoder().encode(`${address}\0`);
  const ptr = copyIn(engine, bytes);
  try {
    if (!engine.FPDFAnnot_SetURI(annot, ptr)) throw new Error('PDFium could not set a link address');
  } finally {
    release(engine, ptr);
  }
}

/** Where an annotation of the file sits on its loaded page now: by object number, else by its old position. */
export function indexOf(engine: PdfiumEngine, page: number, target: ExistingAnnotation): number {
  if (target.objectNumber <= 0) return target.index;
  const count = engine.FPDFPage_GetAnnotCount(page);
  for (let index = 0; index < count; index++) {
    const annot = engine.FPDFPage_GetAnnot(page, index);
    if (!annot) continue;
    const found = engine.EPDFAnnot_GetObjectNumber(annot) === target.objectNumber;
    engine.FPDFPage_CloseAnnot(annot);
    if (found) return index;
  }
  return -1;
}

function readString(engine: PdfiumEngine, annot: number, key: string): string {
  const length = engine.FPDFAnnot_GetStringValue(annot, key, 0, 0);
  if (length <= 2) return '';
  const ptr = allocate(engine, length);
  try {
    engine.FPDFAnnot_GetStringValue(annot, key, ptr, length);
    return new TextDecoder('utf-16le').decode(viewOf(engine, ptr, length - 2));
  } finally {
    release(engine, ptr);
  }
}

/** The reply's IRT points at its parent: a pending one written earlier (by NM) or one of the file's. */
function linkReply(
  engine: PdfiumEngine,
  page: number,
  annot: number,
  parentId: string,
  existing: ExistingContext,
): void {
  const known = existing.byId.get(parentId);
  const count = engine.FPDFPage_GetAnnotCount(page);
  const index = known
    ? indexOf(engine, page, known)
    : (Array.from({ length: count }, (_, position) => position).find((position) => {
        const candidate = engine.FPDFPage_GetAnnot(page, position);
        if (!candidate) return false;
        const same = readString(engine, candidate, 'NM') === parentId;
        engine.FPDFPage_CloseAnnot(candidate);
        return same;
      }) ?? -1);
  if (index < 0) return;
  const parent = engine.FPDFPage_GetAnnot(page, index);
  if (!parent) return;
  try {
    engine.EPDFAnnot_SetLinkedAnnot(annot, 'IRT', parent);
  } finally {
    engine.FPDFPage_CloseAnnot(parent);
  }
}

function editExisting(
  engine: PdfiumEngine,
  page: number,
  target: ExistingAnnotation,
  edits: ExistingEdits,
): void {
  const edit = edits[target.id];
  if (!edit || edit.deleted) return;
  const index = indexOf(engine, page, target);
  const annot = index >= 0 ? engine.FPDFPage_GetAnnot(page, index) : 0;
  if (!annot)
    throw new Error(`PDFium could not find annotation ${target.id} on page ${target.pageIndex + 1}`);
  try {
    if (edit.contents !== undefined) setString(engine, annot, 'Contents', edit.contents);
    if (edit.isComment !== undefined) {
      const customData: Record<string, unknown> = { ...target.customData };
      if (edit.isComment) customData.isComment = true;
      else delete customData.isComment;
      setString(engine, annot, CUSTOM_DATA_KEY, JSON.stringify(customData));
    }
    const restyled = applyExistingLook(engine, annot, target.subtype, target.rect, edit);
    // A text box shows its contents, so new text needs a new appearance.
    if (!restyled && edit.contents !== undefined && target.subtype === Subtype.FreeText)
      engine.EPDFAnnot_GenerateAppearance(annot);
    setString(engine, annot, 'M', pdfDate(new Date()));
  } finally {
    engine.FPDFPage_CloseAnnot(annot);
  }
}

/** Removes the deleted annotations and the popups that belonged to them, last position first. */
function deleteExisting(engine: PdfiumEngine, page: number, targets: readonly ExistingAnnotation[]): void {
  const positions = new Set(
    targets.map((target) => indexOf(engine, page, target)).filter((index) => index >= 0),
  );
  const objects = new Set(targets.map((target) => target.objectNumber).filter((number) => number > 0));
  const count = engine.FPDFPage_GetAnnotCount(page);
  for (let index = 0; index < count; index++) {
    const annot = engine.FPDFPage_GetAnnot(page, index);
    if (!annot) continue;
    if (engine.FPDFAnnot_GetSubtype(annot) === POPUP) {
      const parent = engine.FPDFAnnot_GetLinkedAnnot(annot, 'Parent');
      if (parent) {
        if (objects.has(engine.EPDFAnnot_GetObjectNumber(parent))) positions.add(index);
        engine.FPDFPage_CloseAnnot(parent);
      }
    }
    engine.FPDFPage_CloseAnnot(annot);
  }
  for (const index of [...positions].sort((a, b) => b - a)) {
    if (!engine.FPDFPage_RemoveAnnot(page, index)) throw new Error('PDFium could not remove an annotation');
  }
}

export function pdfDate(date: Date): string {
  const pad = (value: number) => String(value).padStart(2, '0');
  return `D:${date.getUTCFullYear()}${pad(date.getUTCMonth() + 1)}${pad(date.getUTCDate())}${pad(date.getUTCHours())}${pad(date.getUTCMinutes())}${pad(date.getUTCSeconds())}Z`;
}

interface ExistingContext {
  byId: ReadonlyMap<string, ExistingAnnotation>;
  edits: ExistingEdits;
  /** Stamp pictures by annotation id, decoded before the engine task (decoding is asynchronous). */
  pictures: ReadonlyMap<string, ImageData>;
}

const BGRA = 4;

/** Decodes a stamp's data URL to pixels in the page, where the browser's image decoder lives. */
async function decodePicture(source: string): Promise<ImageData> {
  const bitmap = await createImageBitmap(await (await fetch(source)).blob());
  try {
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    if (!context) throw new Error('The stamp picture could not be decoded');
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  } finally {
    bitmap.close();
  }
}

/** Puts the picture into the stamp as an image object filling its rectangle. */
function appendPicture(
  engine: PdfiumEngine,
  documentHandle: number,
  annot: number,
  rect: PdfRect,
  picture: ImageData,
): void {
  const { width, height, data } = picture;
  // PDFium's bitmaps are blue-green-red-alpha.
  const pixels = new Uint8Array(data.length);
  for (let at = 0; at < data.length; at += 4) {
    pixels[at] = data[at + 2]!;
    pixels[at + 1] = data[at + 1]!;
    pixels[at + 2] = data[at]!;
    pixels[at + 3] = data[at + 3]!;
  }
  const buffer = copyIn(engine, pixels);
  const object = engine.FPDFPageObj_NewImageObj(documentHandle);
  let appended = false;
  try {
    if (!object) throw new Error('PDFium could not create an image');
    const bitmap = engine.FPDFBitmap_CreateEx(width, height, BGRA, buffer, width * 4);
    if (!bitmap) throw new Error('PDFium could not take the stamp picture');
    try {
      if (!engine.FPDFImageObj_SetBitmap(0, 0, object, bitmap))
        throw new Error('PDFium could not set the stamp picture');
    } finally {
      engine.FPDFBitmap_Destroy(bitmap);
    }
    const [left, bottom, right, top] = [
      Math.min(rect[0], rect[2]),
      Math.min(rect[1], rect[3]),
      Math.max(rect[0], rect[2]),
      Math.max(rect[1], rect[3]),
    ];
    engine.FPDFImageObj_SetMatrix(object, right - left, 0, 0, top - bottom, left, bottom);
    if (!engine.FPDFAnnot_AppendObject(annot, object))
      throw new Error('PDFium could not put the picture into the stamp');
    appended = true;
  } finally {
    if (object && !appended) engine.FPDFPageObj_Destroy(object);
    release(engine, buffer);
  }
}

function writeOne(
  engine: PdfiumEngine,
  documentHandle: number,
  page: number,
  item: PendingAnnotation,
  existing: ExistingContext,
): void {
  // An object of its own, not a dictionary inside the page's list: a reply or link that
  // names it must reach the very annotation the page holds, not a copy.
  const annot = engine.EPDFPage_CreateAnnot(page, item.subtype);
  if (!annot) throw new Error(`PDFium could not create an annotation of subtype ${item.subtype}`);
  try {
    withFloats(engine, rectValues(item.rect), (ptr) => engine.FPDFAnnot_SetRect(annot, ptr));
    engine.FPDFAnnot_SetFlags(annot, FLAG_PRINT);
    setString(engine, annot, 'NM', item.id);
    if (item.customData) setString(engine, annot, CUSTOM_DATA_KEY, JSON.stringify(item.customData));
    if (item.contents !== undefined) setString(engine, annot, 'Contents', item.contents);
    const author = item.author ?? item.customData?.author;
    if (author) setString(engine, annot, 'T', author);
    if (item.inReplyToId) linkReply(engine, page, annot, item.inReplyToId, existing);
    if (item.replyType === 'Group') engine.EPDFAnnot_SetReplyType(annot, REPLY_TYPE_GROUP);

    if (item.subtype === Subtype.Link) {
      // Checked when it was added and again here: nothing but a web or mail address is written.
      const address = item.uri ? safeExternalUrl(item.uri, 'about:blank') : null;
      if (!address) throw new Error('A link may only lead to an http, https or mailto address');
      setLinkAddress(engine, annot, address);
      // No border: the annotation it belongs to is what the reader sees.
      engine.FPDFAnnot_SetBorder(annot, 0, 0, 0);
      return;
    }

    if (item.subtype === Subtype.Redact) {
      setColor(engine, annot, INTERIOR_COLOR, item.color);
      setColor(engine, annot, COLOR, item.color);
    } else if (
      item.subtype === Subtype.Square ||
      item.subtype === Subtype.Circle ||
      item.subtype === Subtype.Polygon
    ) {
      setColor(engine, annot, COLOR, item.color);
      if (item.fillColor && item.fillColor !== 'transparent')
        setColor(engine, annot, INTERIOR_COLOR, item.fillColor);
    } else if (item.subtype === Subtype.FreeText) {
      const [r, g, b] = hexToRgb(item.color).map((channel) => (channel / 255).toFixed(3));
      setString(engine, annot, 'DA', `/Helv ${item.fontSize ?? 12} Tf ${r} ${g} ${b} rg`);
      if (item.backgroundColor && item.backgroundColor !== 'transparent')
        setColor(engine, annot, COLOR, item.backgroundColor);
      engine.EPDFAnnot_SetTextAlignment(annot, item.textAlign ?? 0);
    } else {
      setColor(engine, annot, COLOR, item.color);
    }
    engine.EPDFAnnot_SetOpacity(annot, Math.round(item.opacity * 255));
    if (item.subtype !== Subtype.Redact && item.subtype !== Subtype.FreeText)
      engine.FPDFAnnot_SetBorder(annot, 0, 0, item.strokeWidth);

    for (const quad of item.quads ?? []) {
      withFloats(engine, quadValues(quad), (ptr) => engine.FPDFAnnot_AppendAttachmentPoints(annot, ptr));
    }
    for (const stroke of item.strokes ?? []) {
      withFloats(engine, stroke.flat(), (ptr) => engine.FPDFAnnot_AddInkStroke(annot, ptr, stroke.length));
    }
    if (item.vertices && item.vertices.length > 0) {
      const count = item.vertices.length;
      withFloats(engine, item.vertices.flat(), (ptr) => engine.EPDFAnnot_SetVertices(annot, ptr, count));
    }
    if (item.line) {
      const [x1, y1, x2, y2] = item.line;
      withFloats(engine, [x1, y1, x2, y2], (ptr) => engine.EPDFAnnot_SetLine(annot, ptr, ptr + 8));
    }
    if (item.subtype === Subtype.Redact) {
      if (!engine.EPDFAnnot_ApplyRedaction(page, annot))
        throw new Error('PDFium could not apply a redaction');
      return;
    }
    const picture = existing.pictures.get(item.id);
    if (picture) {
      // The image object is the stamp's appearance.
      appendPicture(engine, documentHandle, annot, item.rect, picture);
      return;
    }
    engine.EPDFAnnot_GenerateAppearance(annot);
  } finally {
    engine.FPDFPage_CloseAnnot(annot);
  }
}

/** The file's own annotations as read from these bytes, and what the user changed in them. */
export interface ExistingChanges {
  annotations: readonly ExistingAnnotation[];
  edits: ExistingEdits;
}

/**
 * Opens the saved bytes and, page by page, changes and deletes the file's own
 * annotations first (while their positions still hold), then writes every pending item
 * (annotations first, redactions last so they also remove the annotations they cover),
 * and saves.
 */
export async function writeEdits(
  bytes: ArrayBuffer | Uint8Array,
  items: readonly PendingAnnotation[],
  changes: ExistingChanges = { annotations: [], edits: {} },
): Promise<Uint8Array> {
  const touched = changes.annotations.filter((annotation) => changes.edits[annotation.id]);
  const pictures = new Map<string, ImageData>();
  for (const item of items) if (item.imageSrc) pictures.set(item.id, await decodePicture(item.imageSrc));
  const existing: ExistingContext = {
    byId: new Map(changes.annotations.map((annotation) => [annotation.id, annotation])),
    edits: changes.edits,
    pictures,
  };
  return runPdfiumTask((engine) => {
    const document = openPdfiumDocument(engine, bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
    try {
      const byPage = new Map<number, PendingAnnotation[]>();
      for (const item of items) byPage.set(item.pageIndex, [...(byPage.get(item.pageIndex) ?? []), item]);
      for (const target of touched) if (!byPage.has(target.pageIndex)) byPage.set(target.pageIndex, []);
      for (const [pageIndex, pageItems] of byPage) {
        const page = engine.FPDF_LoadPage(document.handle, pageIndex);
        if (!page) throw new Error(`PDFium could not load page ${pageIndex + 1}`);
        try {
          const ordered = [...pageItems].sort(
            (a, b) => Number(a.subtype === Subtype.Redact) - Number(b.subtype === Subtype.Redact),
          );
          const onPage = touched.filter((target) => target.pageIndex === pageIndex);
          for (const target of onPage) editExisting(engine, page, target, changes.edits);
          deleteExisting(
            engine,
            page,
            onPage.filter((target) => changes.edits[target.id]?.deleted),
          );
          for (const item of ordered) writeOne(engine, document.handle, page, item, existing);
          engine.FPDFPage_GenerateContent(page);
        } finally {
          engine.FPDF_ClosePage(page);
        }
      }
      return savePdfiumDocument(document);
    } finally {
      closePdfiumDocument(document);
    }
  });
}
