// The few dictionary entries PDFium does not answer: choice display texts (/Opt),
// push-button captions (/MK /CA) and actions (/A, /AA /U), read with pdf-lib's objects:
// just the objects they need, found by number, or from a parse of the whole file when
// the file cannot be read that way.
import {
  PDFArray,
  PDFContext,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFNumber,
  PDFObjectParser,
  PDFRef,
  PDFString,
  type PDFObject,
} from 'pdf-lib';

import type { ButtonAction, FormFieldRecord } from '../../types';
import { objectReader, type ObjectReader } from './catalogProbe';
import { pageSlices } from './formSession';

/** The object a value stands for: itself, or the object a reference names. */
type Lookup = (object: PDFObject | undefined) => PDFObject | undefined;

function text(object: PDFObject | undefined): string | null {
  if (object instanceof PDFString || object instanceof PDFHexString) return object.decodeText();
  if (object instanceof PDFName) return object.decodeText();
  return null;
}

function dictOf(lookup: Lookup, object: PDFObject | undefined): PDFDict | null {
  const resolved = object ? lookup(object) : undefined;
  return resolved instanceof PDFDict ? resolved : null;
}

export function readDisplayOptions(
  lookup: Lookup,
  fieldDict: PDFDict,
): { options: string[]; displayOptions: string[] } | null {
  const opt = lookup(fieldDict.get(PDFName.of('Opt')));
  if (!(opt instanceof PDFArray)) return null;
  const options: string[] = [];
  const displays: string[] = [];
  for (let index = 0; index < opt.size(); index += 1) {
    const entry = lookup(opt.get(index));
    if (entry instanceof PDFArray && entry.size() >= 2) {
      const exported = text(lookup(entry.get(0)));
      const shown = text(lookup(entry.get(1)));
      if (exported === null || shown === null) continue;
      options.push(exported);
      displays.push(shown);
    } else {
      const single = text(entry);
      if (single === null) continue;
      options.push(single);
      displays.push(single);
    }
  }
  if (options.length === 0) return null;
  const differs = options.some((option, index) => option !== displays[index]);
  return { options, displayOptions: differs ? displays : [...options] };
}

export function readAction(lookup: Lookup, action: PDFDict | null): ButtonAction | null {
  if (!action) return null;
  const kind = text(action.get(PDFName.of('S')));
  switch (kind) {
    case 'Named':
      return { type: 'named', namedAction: text(action.get(PDFName.of('N'))) ?? '' };
    case 'JavaScript': {
      const script = lookup(action.get(PDFName.of('JS')));
      return { type: 'javascript', javascript: text(script) ?? '' };
    }
    case 'SubmitForm': {
      const target = lookup(action.get(PDFName.of('F')));
      const url = target instanceof PDFDict ? text(lookup(target.get(PDFName.of('F')))) : text(target);
      const flags = lookup(action.get(PDFName.of('Flags')));
      return {
        type: 'submitForm',
        url: url ?? '',
        submitFlags: flags instanceof PDFNumber ? flags.asNumber() : 0,
      };
    }
    case 'ResetForm':
      return { type: 'resetForm' };
    case 'URI':
      return { type: 'uri', url: text(lookup(action.get(PDFName.of('URI')))) ?? '' };
    default:
      return null;
  }
}

function buttonDetails(
  lookup: Lookup,
  fieldDict: PDFDict,
  widgets: PDFDict[],
): { label: string | null; action: ButtonAction | null } {
  const caption = (dict: PDFDict) => text(dictOf(lookup, dict.get(PDFName.of('MK')))?.get(PDFName.of('CA')));
  const label =
    [...widgets, fieldDict].map(caption).find((found) => found !== null && found !== undefined) ?? null;
  const actionDict =
    [...widgets, fieldDict].map((dict) => dictOf(lookup, dict.get(PDFName.of('A')))).find((found) => found) ??
    dictOf(lookup, dictOf(lookup, fieldDict.get(PDFName.of('AA')))?.get(PDFName.of('U')));
  return { label, action: readAction(lookup, actionDict ?? null) };
}

interface FieldDicts {
  dict: PDFDict;
  widgets: PDFDict[];
}

const DETAILED = ['combobox', 'listbox', 'button'];

export const wantsDetails = (records: readonly FormFieldRecord[]): boolean =>
  records.some((record) => DETAILED.includes(record.type));

/**
 * The records with their details filled in. A field that cannot be read is left as it
 * is (and logged) when `tolerant`; otherwise the error is thrown. The page's thread is
 * given back between fields once a slice has run: a file with thousands of buttons reads
 * their objects for seconds on a busy machine, the first time inflating the streams that
 * hold them.
 */
async function withDetails(
  lookup: Lookup,
  records: FormFieldRecord[],
  fieldOf: (record: FormFieldRecord) => FieldDicts | null,
  tolerant: boolean,
): Promise<FormFieldRecord[]> {
  const pause = pageSlices();
  const detailed: FormFieldRecord[] = [];
  for (const record of records) {
    if (!DETAILED.includes(record.type)) {
      detailed.push(record);
      continue;
    }
    await pause();
    try {
      const found = fieldOf(record);
      if (!found) detailed.push(record);
      else if (record.type === 'button') {
        const { label, action } = buttonDetails(lookup, found.dict, found.widgets);
        detailed.push({ ...record, buttonLabel: label, buttonAction: action });
      } else {
        const choices = readDisplayOptions(lookup, found.dict);
        detailed.push(choices ? { ...record, ...choices } : record);
      }
    } catch (error) {
      if (!tolerant) throw error;
      console.warn(`[FormFill] Could not read details of field ${record.name}`, error);
      detailed.push(record);
    }
  }
  return detailed;
}

export function loadWithPdfLib(bytes: Uint8Array): Promise<PDFDocument> {
  return PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
}

/** Fills in display options and button details from a parse of the whole file. */
export async function addPdfLibDetails(
  document: PDFDocument,
  records: FormFieldRecord[],
): Promise<FormFieldRecord[]> {
  if (!wantsDetails(records)) return records;
  const byName = new Map<string, FieldDicts>();
  for (const field of document.getForm().getFields()) {
    const acro = field.acroField;
    byName.set(field.getName(), { dict: acro.dict, widgets: acro.getWidgets().map((widget) => widget.dict) });
  }
  const lookup: Lookup = (object) => document.context.lookup(object);
  return withDetails(lookup, records, (record) => byName.get(record.name) ?? null, true);
}

class NotReadByNumber extends Error {}

/** The bytes of a Latin-1 text (one byte per character, as the file reader decoded them). */
function latin1Bytes(text: string): Uint8Array {
  const bytes = new Uint8Array(text.length);
  for (let index = 0; index < text.length; index += 1) bytes[index] = text.charCodeAt(index);
  return bytes;
}

/** Parses each object the first time it is asked for; throws when one cannot be found. */
function lookupByNumber(reader: ObjectReader): Lookup {
  const context = PDFContext.create();
  const parsed = new Map<number, PDFObject>();
  return (object) => {
    if (!(object instanceof PDFRef)) return object;
    const known = parsed.get(object.objectNumber);
    if (known) return known;
    const text = reader.object(object.objectNumber);
    if (text === null) throw new NotReadByNumber(`object ${object.objectNumber} is not where the file says`);
    const found = PDFObjectParser.forBytes(latin1Bytes(text), context).parseObject();
    parsed.set(object.objectNumber, found);
    return found;
  };
}

/**
 * Fills in display options and button details reading only the objects they need,
 * starting at each field's first widget, found by its object number (`widgetObjects`,
 * by field name). Null when the file cannot be read that way, so that the caller parses
 * the whole file instead: a free-standing cross-reference scan, an encrypted file, a
 * damaged object.
 */
export async function addDetailsByNumber(
  bytes: Uint8Array,
  records: FormFieldRecord[],
  widgetObjects: ReadonlyMap<string, number>,
): Promise<FormFieldRecord[] | null> {
  const reader = objectReader(bytes);
  // Strings of an encrypted file are read as the whole-file parse reads them.
  if (!reader || /\/Encrypt\b/.test(reader.trailer)) return null;
  const lookup = lookupByNumber(reader);
  const fieldOf = (record: FormFieldRecord): FieldDicts => {
    const number = widgetObjects.get(record.name);
    const widget = number === undefined ? null : dictOf(lookup, PDFRef.of(number));
    if (!widget) throw new NotReadByNumber(`no widget of field ${record.name}`);
    // A widget with a name of its own is its field; otherwise its parent is.
    const dict = widget.has(PDFName.of('T')) ? widget : dictOf(lookup, widget.get(PDFName.of('Parent')));
    if (!dict) throw new NotReadByNumber(`no field dictionary of ${record.name}`);
    const kids = lookup(dict.get(PDFName.of('Kids')));
    const widgets =
      kids instanceof PDFArray ? kids.asArray().flatMap((kid) => dictOf(lookup, kid) ?? []) : [dict];
    return { dict, widgets };
  };
  try {
    return await withDetails(lookup, records, fieldOf, false);
  } catch (error) {
    console.info('[FormFill] Reading field details from the whole file', error);
    return null;
  }
}
