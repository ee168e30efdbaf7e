import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export interface BookletImpositionParameters {
  pagesPerSheet: number;
  addBorder: boolean;
  spineLocation: 'LEFT' | 'RIGHT';
  addGutter: boolean;
  gutterSize: number;
  doubleSided: boolean;
  duplexPass: 'BOTH' | 'FIRST' | 'SECOND';
  flipOnShortEdge: boolean;
}

export const defaultBookletImpositionParameters: BookletImpositionParameters = {
  pagesPerSheet: 2,
  addBorder: false,
  spineLocation: 'LEFT',
  addGutter: false,
  gutterSize: 12,
  doubleSided: true,
  duplexPass: 'BOTH',
  flipOnShortEdge: false,
};
export const BOOKLET_ENDPOINT_KEY = 'booklet-imposition';

export const validateBookletImpositionParameters = (parameters: BookletImpositionParameters): boolean =>
  parameters.pagesPerSheet === 2;

/** A typed gutter: 12 points for anything that is not a number. */
export function readGutterSize(value: string | number): number {
  const number = typeof value === 'number' ? value : Number.parseFloat(value);
  return Number.isFinite(number) ? number : 12;
}

export const bookletImpositionOperationConfig = singleFileOperation<BookletImpositionParameters>({
  operationType: 'bookletImposition',
  endpoint: '/api/v1/general/booklet-imposition',
  defaultParameters: defaultBookletImpositionParameters,
  validateParams: validateBookletImpositionParameters,
  toApiParams: (parameters) => ({
    pagesPerSheet: parameters.pagesPerSheet,
    addBorder: parameters.addBorder,
    spineLocation: parameters.spineLocation,
    addGutter: parameters.addGutter,
    gutterSize: parameters.gutterSize,
    doubleSided: parameters.doubleSided,
    duplexPass: parameters.duplexPass,
    flipOnShortEdge: parameters.flipOnShortEdge,
  }),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('bookletImposition.error.failed', 'An error occurred while creating the booklet imposition.'),
    ),
});
