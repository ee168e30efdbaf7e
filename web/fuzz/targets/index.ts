import type { FuzzTarget } from '../target';
import { automationImport } from './automationImport';
import { contentDisposition } from './contentDisposition';
import { pageSelection } from './pageSelection';
import { pdfScript } from './pdfScript';
import { rawPdf } from './rawPdf';
import { safeLink } from './safeLink';
import { zipArchive } from './zipArchive';

export const TARGETS: readonly FuzzTarget[] = [
  rawPdf,
  automationImport,
  pdfScript,
  pageSelection,
  contentDisposition,
  safeLink,
  zipArchive,
];
