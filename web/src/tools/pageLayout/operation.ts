import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export const DEFAULT_PAGES_PER_SHEET = [2, 4, 9, 16] as const;

export interface PageLayoutParameters {
  mode: 'DEFAULT' | 'CUSTOM';
  pagesPerSheet: number;
  rows: number;
  cols: number;
  orientation: 'PORTRAIT' | 'LANDSCAPE';
  arrangement: 'BY_ROWS' | 'BY_COLUMNS';
  readingDirection: 'LTR' | 'RTL';
  innerMargin: number;
  topMargin: number;
  bottomMargin: number;
  leftMargin: number;
  rightMargin: number;
  addBorder: boolean;
  borderWidth: number;
}

export const defaultPageLayoutParameters: PageLayoutParameters = {
  mode: 'DEFAULT',
  pagesPerSheet: 4,
  rows: 1,
  cols: 1,
  orientation: 'PORTRAIT',
  arrangement: 'BY_COLUMNS',
  readingDirection: 'LTR',
  innerMargin: 0,
  topMargin: 0,
  bottomMargin: 0,
  leftMargin: 0,
  rightMargin: 0,
  addBorder: false,
  borderWidth: 1,
};
export const PAGE_LAYOUT_ENDPOINT_KEY = 'multi-page-layout';

export interface SheetGrid {
  columns: number;
  rows: number;
  width: number;
  height: number;
}

const A4_SHORT = 595.28;
const A4_LONG = 841.89;

export function sheetGrid(parameters: PageLayoutParameters): SheetGrid {
  const columns =
    parameters.mode === 'DEFAULT' ? Math.ceil(Math.sqrt(parameters.pagesPerSheet)) : parameters.cols;
  const rows =
    parameters.mode === 'DEFAULT' ? Math.ceil(parameters.pagesPerSheet / columns) : parameters.rows;
  const portrait = parameters.orientation === 'PORTRAIT';
  return { columns, rows, width: portrait ? A4_SHORT : A4_LONG, height: portrait ? A4_LONG : A4_SHORT };
}

export interface LayoutProblems {
  grid: boolean;
  topBottom: boolean;
  leftRight: boolean;
  inner: boolean;
}

/** Which parts of the layout do not fit the sheet. */
export function layoutProblems(parameters: PageLayoutParameters): LayoutProblems {
  const { columns, rows, width, height } = sheetGrid(parameters);
  const grid = !(columns > 0) || !(rows > 0);
  const leftRight = parameters.leftMargin + parameters.rightMargin >= width;
  const topBottom = parameters.topMargin + parameters.bottomMargin >= height;
  const cellWidth = (width - parameters.leftMargin - parameters.rightMargin) / columns;
  const cellHeight = (height - parameters.topMargin - parameters.bottomMargin) / rows;
  const inner =
    !(cellWidth - 2 * parameters.innerMargin > 0) || !(cellHeight - 2 * parameters.innerMargin > 0);
  return { grid, topBottom, leftRight, inner };
}

export function validatePageLayoutParameters(parameters: PageLayoutParameters): boolean {
  const problems = layoutProblems(parameters);
  return !problems.grid && !problems.topBottom && !problems.leftRight && !problems.inner;
}

export interface LayoutCell {
  slot: number;
  row: number;
  column: number;
}

/** Where each page slot sits on the sheet, as the preview draws it. */
export function layoutCells(parameters: PageLayoutParameters): LayoutCell[] {
  const { columns, rows } = sheetGrid(parameters);
  if (!(columns > 0) || !(rows > 0)) return [];
  const cells: LayoutCell[] = [];
  for (let slot = 0; slot < columns * rows; slot += 1) {
    const byRows = parameters.arrangement === 'BY_ROWS';
    const row = byRows ? Math.floor(slot / columns) : slot % rows;
    const column = byRows ? slot % columns : Math.floor(slot / rows);
    cells.push({
      slot,
      row,
      column: parameters.readingDirection === 'RTL' ? columns - 1 - column : column,
    });
  }
  return cells;
}

export const pageLayoutOperationConfig = singleFileOperation<PageLayoutParameters>({
  operationType: 'pageLayout',
  endpoint: '/api/v1/general/multi-page-layout',
  defaultParameters: defaultPageLayoutParameters,
  validateParams: validatePageLayoutParameters,
  toApiParams: (parameters) => ({
    mode: parameters.mode,
    pagesPerSheet: parameters.pagesPerSheet,
    rows: parameters.rows,
    cols: parameters.cols,
    orientation: parameters.orientation,
    arrangement: parameters.arrangement,
    readingDirection: parameters.readingDirection,
    innerMargin: parameters.innerMargin,
    topMargin: parameters.topMargin,
    bottomMargin: parameters.bottomMargin,
    leftMargin: parameters.leftMargin,
    rightMargin: parameters.rightMargin,
    addBorder: parameters.addBorder,
    borderWidth: parameters.borderWidth,
  }),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('pageLayout.error.failed', 'An error occurred while creating the multi-page layout.'),
    ),
});
