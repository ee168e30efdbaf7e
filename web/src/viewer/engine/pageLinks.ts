// The links of a page as the viewer's engine reads them, placed in PDF user space: web
// and mail addresses as the file states them (checked again before anything is opened)
// and in-document destinations with their page and, where the file names it, the spot.
import {
  PdfActionType,
  PdfAnnotationSubtype,
  PdfZoomMode,
  type PdfAnnotationObject,
  type PdfDestinationObject,
  type PdfDocumentObject,
  type PdfEngine,
  type PdfLinkAnnoObject,
  type PdfPageObject,
} from '@embedpdf/models';

import type { PdfRect } from '../pages/textGeometry';
import { pageFrame, storedRect } from './pageFrame';

export interface PageLink {
  /** The engine's id of the link annotation. */
  id: string;
  /** [x1, y1, x2, y2] in PDF user space. */
  rect: PdfRect;
  /** The address of a web or mail link, as stored in the file. */
  url?: string;
  /** What a link that leaves the document for a file or an application names: never opened. */
  refused?: string;
  /** 0-based target page of an in-document link. */
  targetPage?: number;
  /** Where on the target page the view should start (PDF user space), when the destination says. */
  targetLeft?: number;
  targetTop?: number;
}

function isLink(annotation: PdfAnnotationObject): annotation is PdfLinkAnnoObject {
  return annotation.type === PdfAnnotationSubtype.LINK;
}

/** The spot a destination names; a zero the engine reports for an absent coordinate counts as absent. */
function destinationSpot(destination: PdfDestinationObject): Pick<PageLink, 'targetLeft' | 'targetTop'> {
  const [first, , , fourth] = destination.view;
  const known = (value: number | undefined) => (value === undefined || value === 0 ? undefined : value);
  switch (destination.zoom.mode) {
    case PdfZoomMode.XYZ:
      return { targetLeft: known(destination.zoom.params.x), targetTop: known(destination.zoom.params.y) };
    case PdfZoomMode.FitHorizontal:
    case PdfZoomMode.FitBoundingBoxHorizontal:
      return { targetTop: known(first) };
    case PdfZoomMode.FitVertical:
    case PdfZoomMode.FitBoundingBoxVertical:
      return { targetLeft: known(first) };
    case PdfZoomMode.FitRectangle:
      return { targetLeft: known(first), targetTop: known(fourth) };
    default:
      return {};
  }
}

function inDocument(destination: PdfDestinationObject, pageCount: number): Partial<PageLink> | null {
  if (destination.pageIndex < 0 || destination.pageIndex >= pageCount) return null;
  return { targetPage: destination.pageIndex, ...destinationSpot(destination) };
}

function targetOf(link: PdfLinkAnnoObject, pageCount: number): Partial<PageLink> | null {
  const target = link.target;
  if (!target) return null;
  if (target.type === 'destination') return inDocument(target.destination, pageCount);
  const action = target.action;
  switch (action.type) {
    case PdfActionType.URI:
      return action.uri ? { url: action.uri } : null;
    case PdfActionType.Goto:
      return inDocument(action.destination, pageCount);
    case PdfActionType.LaunchAppOrOpenFile:
      return { refused: action.path };
    default:
      return null;
  }
}

/** The page's links that lead somewhere, without zero-sized or hidden ones. */
export async function readPageLinks(
  engine: PdfEngine,
  doc: PdfDocumentObject,
  page: PdfPageObject,
): Promise<PageLink[]> {
  const annotations = await engine.getPageAnnotations(doc, page).toPromise();
  const frame = pageFrame(doc, page);
  const links: PageLink[] = [];
  for (const annotation of annotations) {
    if (!isLink(annotation) || annotation.flags?.includes('hidden')) continue;
    if (annotation.rect.size.width <= 0 || annotation.rect.size.height <= 0) continue;
    const target = targetOf(annotation, doc.pageCount);
    if (target) links.push({ id: annotation.id, rect: storedRect(frame, annotation.rect), ...target });
  }
  return links;
}
