import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { unpackZipReply } from '../run/zipReply';

export const SPLIT_METHODS = [
  'byPages',
  'byChapters',
  'bySections',
  'bySize',
  'byPageCount',
  'byDocCount',
  'byPageDivider',
  'byPoster',
] as const;
export type SplitMethod = (typeof SPLIT_METHODS)[number];

export const SECTION_SPLIT_MODES = [
  'SPLIT_ALL',
  'SPLIT_ALL_EXCEPT_FIRST',
  'SPLIT_ALL_EXCEPT_LAST',
  'SPLIT_ALL_EXCEPT_FIRST_AND_LAST',
  'CUSTOM',
] as const;
export const POSTER_PAGE_SIZES = ['A4', 'Letter', 'A3', 'A5', 'Legal', 'Tabloid'] as const;

export interface SplitParameters {
  /** Empty until a method card is chosen. */
  method: SplitMethod | '';
  pages: string;
  bookmarkLevel: string;
  includeMetadata: boolean;
  allowDuplicates: boolean;
  horizontalDivisions: string;
  verticalDivisions: string;
  merge: boolean;
  splitMode: string;
  customPages: string;
  /** Size, page count or document count, as the user typed it. */
  splitValue: string;
  duplexMode: boolean;
  pageSize: string;
  xFactor: string;
  yFactor: string;
  rightToLeft: boolean;
}

export const defaultSplitParameters: SplitParameters = {
  method: '',
  pages: '',
  bookmarkLevel: '1',
  includeMetadata: false,
  allowDuplicates: false,
  horizontalDivisions: '2',
  verticalDivisions: '2',
  merge: false,
  splitMode: 'SPLIT_ALL',
  customPages: '',
  splitValue: '',
  duplexMode: false,
  pageSize: 'A4',
  xFactor: '2',
  yFactor: '2',
  rightToLeft: false,
};

interface MethodRoute {
  path: string;
  endpointKey: string;
}

export const SPLIT_ROUTES: Readonly<Record<SplitMethod, MethodRoute>> = {
  byPages: { path: 'general/split-pages', endpointKey: 'split-pages' },
  byChapters: { path: 'general/split-pdf-by-chapters', endpointKey: 'split-pdf-by-chapters' },
  bySections: { path: 'general/split-pdf-by-sections', endpointKey: 'split-pdf-by-sections' },
  bySize: { path: 'general/split-by-size-or-count', endpointKey: 'split-by-size-or-count' },
  byPageCount: { path: 'general/split-by-size-or-count', endpointKey: 'split-by-size-or-count' },
  byDocCount: { path: 'general/split-by-size-or-count', endpointKey: 'split-by-size-or-count' },
  byPageDivider: { path: 'misc/auto-split-pdf', endpointKey: 'auto-split-pdf' },
  byPoster: { path: 'general/split-for-poster-print', endpointKey: 'split-for-poster-print' },
};

function routeOf(method: SplitParameters['method']): MethodRoute {
  const chosen = method === '' ? 'byPages' : method;
  const route = (SPLIT_ROUTES as Record<string, MethodRoute | undefined>)[chosen];
  if (!route) throw new Error(`Unknown split method: ${chosen}`);
  return route;
}

export function splitEndpointKey(parameters: SplitParameters): string {
  return (
    (SPLIT_ROUTES as Record<string, MethodRoute | undefined>)[parameters.method]?.endpointKey ?? 'split-pages'
  );
}

const filled = (text: string) => text.trim() !== '';

export function validateSplitParameters(parameters: SplitParameters): boolean {
  switch (parameters.method) {
    case 'byPages':
      return filled(parameters.pages);
    case 'byChapters':
      return filled(parameters.bookmarkLevel);
    case 'bySections':
      return (
        filled(parameters.horizontalDivisions) &&
        filled(parameters.verticalDivisions) &&
        (parameters.splitMode !== 'CUSTOM' || filled(parameters.customPages))
      );
    case 'bySize':
    case 'byPageCount':
    case 'byDocCount':
      return filled(parameters.splitValue);
    case 'byPageDivider':
      return true;
    case 'byPoster':
      return filled(parameters.pageSize) && filled(parameters.xFactor) && filled(parameters.yFactor);
    default:
      return false;
  }
}

const SPLIT_TYPES = { bySize: 0, byPageCount: 1, byDocCount: 2 } as const;

export function splitApiParams(parameters: SplitParameters): Record<string, string | number | boolean> {
  const method = parameters.method === '' ? 'byPages' : parameters.method;
  switch (method) {
    case 'byPages':
      return { pageNumbers: parameters.pages };
    case 'byChapters':
      return {
        bookmarkLevel: parameters.bookmarkLevel,
        includeMetadata: parameters.includeMetadata,
        allowDuplicates: parameters.allowDuplicates,
      };
    case 'bySections': {
      const fields: Record<string, string | boolean> = {
        horizontalDivisions: parameters.horizontalDivisions,
        verticalDivisions: parameters.verticalDivisions,
        merge: parameters.merge,
        splitMode: parameters.splitMode,
      };
      if (parameters.splitMode === 'CUSTOM' && filled(parameters.customPages))
        fields.pageNumbers = parameters.customPages;
      return fields;
    }
    case 'bySize':
    case 'byPageCount':
    case 'byDocCount':
      return { splitType: SPLIT_TYPES[method], splitValue: parameters.splitValue };
    case 'byPageDivider':
      return { duplexMode: parameters.duplexMode };
    case 'byPoster':
      return {
        pageSize: parameters.pageSize,
        xFactor: parameters.xFactor,
        yFactor: parameters.yFactor,
        rightToLeft: parameters.rightToLeft,
      };
    default:
      throw new Error(`Unknown split method: ${String(method)}`);
  }
}

export const splitOperationConfig = singleFileOperation<SplitParameters>({
  operationType: 'split',
  endpoint: (parameters) => `/api/v1/${routeOf(parameters.method).path}`,
  endpoints: [...new Set(Object.values(SPLIT_ROUTES).map((route) => `/api/v1/${route.path}`))],
  defaultParameters: defaultSplitParameters,
  validateParams: validateSplitParameters,
  toApiParams: splitApiParams,
  responseHandler: unpackZipReply,
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('split.error.failed', 'An error occurred while splitting the PDF.'),
    ),
});
