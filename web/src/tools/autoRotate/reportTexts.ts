import type { TFunction } from 'i18next';

import { rotationsToApply, type AutoRotatePageReport, type AutoRotateReport } from './report';

export function fileSummary(t: TFunction, report: AutoRotateReport): string {
  const rotated = rotationsToApply(report).length;
  const total = report.totalPages ?? report.pages?.length ?? 0;
  return t(
    'autoRotate.report.summary',
    '{{rotated}} of {{total}} pages rotated, {{unchanged}} left as they are',
    {
      rotated,
      total,
      unchanged: Math.max(0, total - rotated),
    },
  );
}

function noteText(t: TFunction, note: string): string {
  switch (note) {
    case 'tooFewGlyphs':
      return t('autoRotate.report.notes.tooFewGlyphs', 'Too little text');
    case 'noDominantDirection':
      return t('autoRotate.report.notes.noDominantDirection', 'Mixed text directions');
    case 'tesseractUnavailable':
      return t('autoRotate.report.notes.tesseractUnavailable', 'OCR not installed');
    case 'blankPage':
      return t('autoRotate.report.notes.blankPage', 'Page is blank');
    case 'osdFailed':
      return t('autoRotate.report.notes.osdFailed', 'No readable text found');
    case 'osdNoVerdict':
      return t('autoRotate.report.notes.osdNoVerdict', 'Could not tell which way up');
    case 'belowThreshold':
      return t('autoRotate.report.notes.belowThreshold', 'Below threshold');
    case 'inferredFromDocument':
      return t('autoRotate.report.notes.inferredFromDocument', 'Same as the other pages');
    default:
      return note;
  }
}

/** One page's line: number, turn, confidence and note, joined with " · ". */
export function pageLine(t: TFunction, page: AutoRotatePageReport): string {
  const turned = page.apply && page.correction !== 0;
  const confidence =
    typeof page.confidence === 'number'
      ? page.method === 'text'
        ? `${page.confidence.toFixed(1)}%`
        : page.confidence.toFixed(2)
      : null;
  return [
    t('autoRotate.report.page', 'Page {{number}}', { number: page.pageNumber }),
    turned
      ? t('autoRotate.report.turned', '{{degrees}}° CW', { degrees: page.correction })
      : t('autoRotate.report.noChange', 'No change'),
    confidence === null
      ? null
      : t('autoRotate.report.confidence', 'Confidence {{value}}', { value: confidence }),
    page.note ? noteText(t, page.note) : null,
  ]
    .filter((part): part is string => part !== null)
    .join(' · ');
}

export function methodBadge(t: TFunction, method: string): string {
  switch (method) {
    case 'text':
      return t('autoRotate.report.methods.text', 'Text');
    case 'osd':
      return t('autoRotate.report.methods.osd', 'OCR');
    case 'inferred':
      return t('autoRotate.report.methods.inferred', 'Matched');
    default:
      return t('autoRotate.report.methods.skipped', 'Skipped');
  }
}
