// The few dictionary entries PDFium does not answer: choice display texts (/Opt),
// push-button captions (/MK /CA) and actions (/A, /AA /U), read with pdf-lib.
import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFNumber,
  PDFString,
  type PDFObject,
} from 'pdf-lib';

import type { ButtonAction, FormFieldRecord } from '../../types';

export function loadWithPdfLib(bytes: Uint8Array): Promise<PDFDocument> {
  return PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
}

function text(object: PDFObject | undefined): string | null {
  if (object instanceof PDFString || object instanceof PDFHexString) return object.decodeText();
  if (object instanceof PDFName) return object.decodeText();
  return null;
}

function dictOf(document: PDFDocument, object: PDFObject | undefined): PDFDict | null {
  const resolved = object ? document.context.lookup(object) : undefined;
  return resolved instanceof PDFDict ? resolved : null;
}

export function readDisplayOptions(
  document: PDFDocument,
  fieldDict: PDFDict,
): { options: string[]; displayOptions: string[] } | null {
  const opt = document.context.lookup(fieldDict.get(PDFName.of('Opt')));
  if (!(opt instanceof PDFArray)) return null;
  const options: string[] = [];
  const displays: string[] = [];
  for (let index = 0; index < opt.size(); index += 1) {
    const entry = document.context.lookup(opt.get(index));
    if (entry instanceof PDFArray && entry.size() >= 2) {
      const exported = text(document.context.lookup(entry.get(0)));
      const shown = text(document.context.lookup(entry.get(1)));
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

export function readAction(document: PDFDocument, action: PDFDict | null): ButtonAction | null {
  if (!action) return null;
  const kind = text(action.get(PDFName.of('S')));
  switch (kind) {
    case 'Named':
      return { type: 'named', namedAction: text(action.get(PDFName.of('N'))) ?? '' };
    case 'JavaScript': {
      const script = document.context.lookup(action.get(PDFName.of('JS')));
      return { type: 'javascript', javascript: text(script) ?? '' };
    }
    case 'SubmitForm': {
      const target = document.context.lookup(action.get(PDFName.of('F')));
      const url =
        target instanceof PDFDict ? text(document.context.lookup(target.get(PDFName.of('F')))) : text(target);
      const flags = document.context.lookup(action.get(PDFName.of('Flags')));
      return {
        type: 'submitForm',
        url: url ?? '',
        submitFlags: flags instanceof PDFNumber ? flags.asNumber() : 0,
      };
    }
    case 'ResetForm':
      return { type: 'resetForm' };
    case 'URI':
      return { type: 'uri', url: text(document.context.lookup(action.get(PDFName.of('URI')))) ?? '' };
    default:
      return null;
  }
}

function buttonDetails(
  document: PDFDocument,
  fieldDict: PDFDict,
  widgets: PDFDict[],
): { label: string | null; action: ButtonAction | null } {
  const caption = (dict: PDFDict) =>
    text(dictOf(document, dict.get(PDFName.of('MK')))?.get(PDFName.of('CA')));
  const label =
    [...widgets, fieldDict].map(caption).find((found) => found !== null && found !== undefined) ?? null;
  const actionDict =
    [...widgets, fieldDict]
      .map((dict) => dictOf(document, dict.get(PDFName.of('A'))))
      .find((found) => found) ??
    dictOf(document, dictOf(document, fieldDict.get(PDFName.of('AA')))?.get(PDFName.of('U')));
  return { label, action: readAction(document, actionDict ?? null) };
}

/** Fills in display options and button details on records read by PDFium. */
export function addPdfLibDetails(document: PDFDocument, records: FormFieldRecord[]): FormFieldRecord[] {
  const wanted = records.filter((record) => ['combobox', 'listbox', 'button'].includes(record.type));
  if (wanted.length === 0) return records;
  const byName = new Map<string, { dict: PDFDict; widgets: PDFDict[] }>();
  for (const field of document.getForm().getFields()) {
    const acro = field.acroField;
    byName.set(field.getName(), { dict: acro.dict, widgets: acro.getWidgets().map((widget) => widget.dict) });
  }
  return records.map((record) => {
    const found = byName.get(record.name);
    if (!found) return record;
    try {
      if (record.type === 'button') {
        const { label, action } = buttonDetails(document, found.dict, found.widgets);
        return { ...record, buttonLabel: label, buttonAction: action };
      }
      const choices = readDisplayOptions(document, found.dict);
      return choices ? { ...record, ...choices } : record;
    } catch (error) {
      console.warn(`[FormFill] Could not read details of field ${record.name}`, error);
      return record;
    }
  });
}
