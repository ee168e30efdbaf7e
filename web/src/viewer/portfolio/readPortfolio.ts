// The embedded files of a PDF read with pdf-lib: a portfolio's members, in name order,
// with the details the sidebar shows and their decoded bytes on request.
import {
  decodePDFRawStream,
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFNumber,
  PDFRawStream,
  PDFString,
  type PDFObject,
} from 'pdf-lib';

import { memberMimeType } from './memberKinds';

export interface PortfolioMember {
  index: number;
  name: string;
  description: string;
  mimeType: string;
  size: number | null;
  creationDate: Date | null;
  checksum: string;
}

export interface Portfolio {
  isPortfolio: boolean;
  members: PortfolioMember[];
  bytesOf(member: PortfolioMember): Uint8Array | null;
}

const MAX_DEPTH = 64;

function text(value: PDFObject | undefined): string {
  if (value instanceof PDFString || value instanceof PDFHexString) return value.decodeText();
  return '';
}

/** D:YYYY[MM[DD[HH[mm[SS]]]]], read as UTC; anything after the seconds is ignored. */
export function parsePdfDate(value: string): Date | null {
  const match = /^D:(\d{4})(\d{2})?(\d{2})?(\d{2})?(\d{2})?(\d{2})?/.exec(value.trim());
  if (!match) return null;
  const [year, month = '01', day = '01', hour = '00', minute = '00', second = '00'] = match.slice(1);
  const time = Date.UTC(
    Number(year),
    Number(month) - 1,
    Number(day),
    Number(hour),
    Number(minute),
    Number(second),
  );
  return Number.isNaN(time) ? null : new Date(time);
}

interface RawEntry {
  name: string;
  spec: PDFDict;
}

/** Walks /Names pairs and /Kids, never deeper than 64 levels nor into a node twice. */
function collectEntries(document: PDFDocument, root: PDFDict | undefined): RawEntry[] {
  const entries: RawEntry[] = [];
  const seen = new Set<PDFDict>();
  const walk = (node: PDFDict | undefined, depth: number) => {
    if (!node || depth > MAX_DEPTH || seen.has(node)) return;
    seen.add(node);
    const names = node.lookupMaybe(PDFName.of('Names'), PDFArray);
    if (names) {
      for (let index = 0; index + 1 < names.size(); index += 2) {
        const spec = document.context.lookup(names.get(index + 1));
        if (spec instanceof PDFDict) entries.push({ name: text(names.lookup(index)), spec });
      }
    }
    const kids = node.lookupMaybe(PDFName.of('Kids'), PDFArray);
    if (kids) {
      for (let index = 0; index < kids.size(); index++) {
        const kid = document.context.lookup(kids.get(index));
        if (kid instanceof PDFDict) walk(kid, depth + 1);
      }
    }
  };
  walk(root, 1);
  return entries;
}

function embeddedStream(spec: PDFDict): PDFRawStream | undefined {
  const files = spec.lookupMaybe(PDFName.of('EF'), PDFDict);
  if (!files) return undefined;
  const stream = files.lookup(PDFName.of('F')) ?? files.lookup(PDFName.of('UF'));
  return stream instanceof PDFRawStream ? stream : undefined;
}

export async function readPortfolio(bytes: Uint8Array | ArrayBuffer): Promise<Portfolio> {
  const document = await PDFDocument.load(bytes, {
    ignoreEncryption: true,
    throwOnInvalidObject: false,
    updateMetadata: false,
  });
  const catalog = document.catalog;
  const isPortfolio = catalog.has(PDFName.of('Collection'));
  const names = catalog.lookupMaybe(PDFName.of('Names'), PDFDict);
  const tree = names?.lookupMaybe(PDFName.of('EmbeddedFiles'), PDFDict);
  const raw = collectEntries(document, tree);
  const collator = new Intl.Collator();
  const sorted = raw
    .map((entry) => {
      const spec = entry.spec;
      const fileName =
        text(spec.lookup(PDFName.of('UF'))) || text(spec.lookup(PDFName.of('F'))) || entry.name;
      return { entry, name: entry.name || fileName, stream: embeddedStream(spec) };
    })
    .sort((a, b) => collator.compare(a.name, b.name));
  const streams = new Map<PortfolioMember, PDFRawStream | undefined>();
  const members = sorted.map(({ entry, name, stream }, index) => {
    const params = stream?.dict.lookupMaybe(PDFName.of('Params'), PDFDict);
    const subtype = stream?.dict.lookup(PDFName.of('Subtype'));
    const stored = subtype instanceof PDFName ? subtype.decodeText() : null;
    const size = params?.lookupMaybe(PDFName.of('Size'), PDFNumber)?.asNumber() ?? null;
    const created = params?.lookup(PDFName.of('CreationDate'));
    const member: PortfolioMember = {
      index,
      name,
      description: text(entry.spec.lookup(PDFName.of('Desc'))),
      mimeType: memberMimeType(name, stored),
      size,
      creationDate: created ? parsePdfDate(text(created)) : null,
      checksum: '',
    };
    streams.set(member, stream);
    return member;
  });
  return {
    isPortfolio,
    members,
    bytesOf(member) {
      const stream = streams.get(member);
      if (!stream) return null;
      try {
        return decodePDFRawStream(stream).decode();
      } catch (error) {
        console.error('[Portfolio] Could not decode a member', error);
        return null;
      }
    },
  };
}

/** The last file read, so reopening the sidebar does not parse it again. */
let last: { key: string; portfolio: Promise<Portfolio> } | null = null;

export function readPortfolioCached(
  key: string,
  bytes: () => Promise<Uint8Array | ArrayBuffer>,
): Promise<Portfolio> {
  if (last?.key !== key) {
    const portfolio = bytes().then(readPortfolio);
    last = { key, portfolio };
    portfolio.catch(() => {
      if (last?.portfolio === portfolio) last = null;
    });
  }
  return last.portfolio;
}
