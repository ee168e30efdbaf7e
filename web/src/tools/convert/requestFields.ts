import { objectToFormData, type FormFields } from '../framework/objectToFormData';
import { IMAGE_EXTENSIONS, isImageSource, isOfficeConversion } from './formats';
import type { ConvertParameters } from './parameters';

const EBOOK_SOURCES = ['epub', 'mobi', 'azw3', 'fb2'];

/** The fields of the first rule that matches the pair; the common parts come before them. */
function pairFields(parameters: ConvertParameters): FormFields {
  const { fromExtension: source, toExtension: target, imageOptions } = parameters;
  if (IMAGE_EXTENSIONS.includes(target)) {
    return {
      imageFormat: target,
      colorType: imageOptions.colorType,
      dpi: imageOptions.dpi,
      singleOrMultiple: imageOptions.singleOrMultiple,
    };
  }
  if (source === 'pdf' && ['docx', 'odt', 'pptx', 'odp', 'txt', 'rtf'].includes(target)) {
    return { outputFormat: target };
  }
  if (target !== 'pdf' && source !== 'pdf') return {};
  if (target === 'pdf') {
    if (isImageSource(source)) {
      return {
        fitOption: imageOptions.fitOption,
        colorType: imageOptions.colorType,
        autoRotate: imageOptions.autoRotate,
      };
    }
    if (source === 'svg') return { combineIntoSinglePdf: imageOptions.combineImages };
    if (source === 'html' || source === 'zip') return { zoom: parameters.htmlOptions.zoomLevel };
    if (source === 'eml' || source === 'msg') return { ...parameters.emailOptions };
    if (source === 'cbr') return { optimizeForEbook: parameters.cbrOptions.optimizeForEbook };
    if (source === 'cbz') return { optimizeForEbook: parameters.cbzOptions.optimizeForEbook };
    if (EBOOK_SOURCES.includes(source)) return { ...parameters.ebookOptions };
    return {};
  }
  switch (target) {
    case 'pdfa':
      return { outputFormat: parameters.pdfaOptions.outputFormat, strict: parameters.pdfaOptions.strict };
    case 'pdfua': {
      const ua = parameters.pdfUaOptions;
      const title = ua.title.trim();
      const altText = ua.altText.trim();
      return {
        profile: ua.profile,
        language: ua.language,
        overrideLanguage: ua.overrideLanguage,
        embedFonts: ua.embedFonts,
        title: title === '' ? undefined : title,
        altText: altText === '' ? undefined : altText,
      };
    }
    case 'pdfx':
      return { outputFormat: parameters.pdfxOptions.outputFormat || 'pdfx' };
    case 'csv':
    case 'xlsx':
      return { pageNumbers: 'all' };
    case 'cbr':
      return { dpi: parameters.pdfToCbrOptions.dpi };
    case 'cbz':
      return { dpi: parameters.cbzOutputOptions.dpi };
    case 'epub':
    case 'azw3':
      return {
        detectChapters: parameters.epubOptions.detectChapters,
        targetDevice: parameters.epubOptions.targetDevice,
        outputFormat: target === 'azw3' ? 'AZW3' : 'EPUB',
      };
    default:
      return {};
  }
}

/** One multipart body for the given files: every file in `fileInput`, the office switch, the pair's fields. */
export function buildConvertFormData(parameters: ConvertParameters, files: readonly File[]): FormData {
  const { fromExtension: source, toExtension: target, useTarnwellOfficeConvert } = parameters;
  const office =
    useTarnwellOfficeConvert !== undefined && isOfficeConversion(source, target)
      ? { useTarnwellOfficeConvert }
      : {};
  const form = objectToFormData({}, { fileInput: [...files] });
  const fields = objectToFormData({ ...office, ...pairFields(parameters) });
  fields.forEach((value, name) => form.append(name, value));
  return form;
}

/** Parses the description lines id=text; lines without an id or a text are dropped. */
export function parseAltTextLines(altText: string): Array<{ id: string; text: string }> {
  return altText.split('\n').flatMap((line) => {
    const at = line.indexOf('=');
    if (at === -1) return [];
    const id = line.slice(0, at).trim();
    const text = line.slice(at + 1).trim();
    return id === '' || text === '' ? [] : [{ id, text }];
  });
}

/** The stored form of the descriptions typed per image. */
export function altTextFromDescriptions(descriptions: Readonly<Record<string, string>>): string {
  return Object.entries(descriptions)
    .map(([id, text]) => ({ id: id.trim(), text: text.trim().replace(/\s*\n\s*/g, ' ') }))
    .filter(({ id, text }) => id !== '' && text !== '')
    .map(({ id, text }) => `${id}=${text}`)
    .join('\n');
}
