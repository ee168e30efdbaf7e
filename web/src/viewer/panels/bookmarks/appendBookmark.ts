// Appends one bookmark at the end of the outline's top level with pdf-lib and leaves
// every other item exactly as it was (links, launches, go-tos into other files).
import { PDFArray, PDFDict, PDFDocument, PDFHexString, PDFName, PDFNull, PDFNumber, PDFRef } from 'pdf-lib';

export async function appendBookmark(
  bytes: Uint8Array,
  title: string,
  pageNumber: number,
): Promise<Uint8Array> {
  // Never with encryption ignored: pdf-lib would write plain objects into an encrypted file.
  const document = await PDFDocument.load(bytes, { updateMetadata: false });
  const context = document.context;
  const pages = document.getPages();
  const page = pages[Math.min(Math.max(1, pageNumber), pages.length) - 1];
  if (!page) throw new Error('The document has no pages');

  let outlinesRef = document.catalog.get(PDFName.of('Outlines'));
  let outlines = outlinesRef ? context.lookupMaybe(outlinesRef, PDFDict) : undefined;
  if (outlines && !(outlinesRef instanceof PDFRef)) {
    // Written in place in the catalog: the new item needs a reference to name as its parent.
    outlinesRef = context.register(outlines);
    document.catalog.set(PDFName.of('Outlines'), outlinesRef);
  }
  if (!outlines || !(outlinesRef instanceof PDFRef)) {
    outlines = context.obj({ Type: 'Outlines', Count: 0 });
    outlinesRef = context.register(outlines);
    document.catalog.set(PDFName.of('Outlines'), outlinesRef);
  }
  const destination = PDFArray.withContext(context);
  destination.push(page.ref);
  destination.push(PDFName.of('XYZ'));
  destination.push(PDFNull);
  destination.push(PDFNull);
  destination.push(PDFNull);
  const item = context.obj({});
  item.set(PDFName.of('Title'), PDFHexString.fromText(title));
  item.set(PDFName.of('Parent'), outlinesRef);
  item.set(PDFName.of('Dest'), destination);
  const itemRef = context.register(item);

  const lastRef = outlines.get(PDFName.of('Last'));
  const last = lastRef instanceof PDFRef ? context.lookupMaybe(lastRef, PDFDict) : undefined;
  if (last && lastRef instanceof PDFRef) {
    last.set(PDFName.of('Next'), itemRef);
    item.set(PDFName.of('Prev'), lastRef);
  } else {
    outlines.set(PDFName.of('First'), itemRef);
  }
  outlines.set(PDFName.of('Last'), itemRef);
  const count = outlines.lookupMaybe(PDFName.of('Count'), PDFNumber)?.asNumber() ?? 0;
  // A negative count marks a closed outline; the new item is one more either way.
  outlines.set(PDFName.of('Count'), PDFNumber.of(count < 0 ? count - 1 : count + 1));
  return document.save({ useObjectStreams: false });
}
