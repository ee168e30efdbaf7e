// Writes layer visibility into the file's default configuration. Groups are matched by
// their object reference, so two layers with one name switch separately. Groups the
// sidebar never listed (left out of the document's order) keep the state they had:
// the base state turns OFF, so leaving them out would hide them.
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRef } from 'pdf-lib';

/** PDF.js names a reference "12R" (generation 0) or "12R3"; pdf-lib's tag is "12 3 R". */
export function referenceId(ref: PDFRef): string {
  return ref.generationNumber === 0 ? `${ref.objectNumber}R` : `${ref.objectNumber}R${ref.generationNumber}`;
}

export async function writeLayerVisibility(
  bytes: Uint8Array | ArrayBuffer,
  visibility: ReadonlyMap<string, boolean>,
): Promise<Uint8Array> {
  // No encryption bypass: pdf-lib cannot write into an encrypted file, so the load must fail.
  const document = await PDFDocument.load(bytes, { updateMetadata: false });
  const properties = document.catalog.lookupMaybe(PDFName.of('OCProperties'), PDFDict);
  const groups = properties?.lookupMaybe(PDFName.of('OCGs'), PDFArray);
  const config = properties?.lookupMaybe(PDFName.of('D'), PDFDict);
  if (!properties || !groups || !config) return new Uint8Array(bytes.slice(0));

  const listedIn = (key: string) =>
    new Set(
      (config.lookupMaybe(PDFName.of(key), PDFArray)?.asArray() ?? [])
        .filter((entry): entry is PDFRef => entry instanceof PDFRef)
        .map(referenceId),
    );
  const wasOn = listedIn('ON');
  const wasOff = listedIn('OFF');
  const baseOff = config.get(PDFName.of('BaseState'))?.toString() === '/OFF';
  const visibleBefore = (id: string) => (baseOff ? wasOn.has(id) : !wasOff.has(id));

  const on: PDFRef[] = [];
  const off: PDFRef[] = [];
  for (let index = 0; index < groups.size(); index++) {
    const ref = groups.get(index);
    if (!(ref instanceof PDFRef)) continue;
    const id = referenceId(ref);
    const visible = visibility.get(id) ?? visibleBefore(id);
    (visible ? on : off).push(ref);
  }
  const put = (key: string, refs: PDFRef[]) => {
    if (refs.length === 0) config.delete(PDFName.of(key));
    else config.set(PDFName.of(key), document.context.obj(refs));
  };
  put('ON', on);
  put('OFF', off);
  config.set(PDFName.of('BaseState'), PDFName.of('OFF'));
  config.delete(PDFName.of('AS'));
  return document.save({ useObjectStreams: false });
}
