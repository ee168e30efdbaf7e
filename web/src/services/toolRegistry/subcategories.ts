import { translate } from '../../i18n/translate';

export type ToolCategoryId = 'standardTools' | 'advancedTools' | 'recommendedTools';

export const SUBCATEGORY_IDS = [
  'ai',
  'signing',
  'documentSecurity',
  'verification',
  'documentReview',
  'pageFormatting',
  'extraction',
  'removal',
  'automation',
  'general',
  'advancedFormatting',
  'developerTools',
] as const;

export type SubcategoryId = (typeof SUBCATEGORY_IDS)[number];

export interface SubcategoryInfo {
  id: string;
  title: string;
  /** A CSS colour: a custom-property reference, or a literal for unknown groups. */
  color: string;
  /** Lucide icon name. */
  icon: string;
}

type Row = Omit<SubcategoryInfo, 'id'>;

function rows(): Record<SubcategoryId, Row> {
  return {
    ai: {
      title: translate('toolPicker.subcategories.ai', 'AI'),
      color: 'var(--category-color-automation)',
      icon: 'wrench',
    },
    signing: {
      title: translate('toolPicker.subcategories.signing', 'Signing'),
      color: 'var(--category-color-signing)',
      icon: 'pen-tool',
    },
    documentSecurity: {
      title: translate('toolPicker.subcategories.documentSecurity', 'Document Security'),
      color: 'var(--category-color-security)',
      icon: 'shield',
    },
    verification: {
      title: translate('toolPicker.subcategories.verification', 'Verification'),
      color: 'var(--category-color-verification)',
      icon: 'shield-check',
    },
    documentReview: {
      title: translate('toolPicker.subcategories.documentReview', 'Document Review'),
      color: 'var(--category-color-general)',
      icon: 'message-square-text',
    },
    pageFormatting: {
      title: translate('toolPicker.subcategories.pageFormatting', 'Page Formatting'),
      color: 'var(--category-color-formatting)',
      icon: 'rows-3',
    },
    extraction: {
      title: translate('toolPicker.subcategories.extraction', 'Extraction'),
      color: 'var(--category-color-extraction)',
      icon: 'download',
    },
    removal: {
      title: translate('toolPicker.subcategories.removal', 'Removal'),
      color: 'var(--category-color-removal)',
      icon: 'trash',
    },
    automation: {
      title: translate('toolPicker.subcategories.automation', 'Automation'),
      color: 'var(--category-color-automation)',
      icon: 'bot',
    },
    general: {
      title: translate('toolPicker.subcategories.general', 'General'),
      color: 'var(--category-color-general)',
      icon: 'wrench',
    },
    advancedFormatting: {
      title: translate('toolPicker.subcategories.advancedFormatting', 'Advanced Formatting'),
      color: 'var(--category-color-formatting)',
      icon: 'sliders-horizontal',
    },
    developerTools: {
      title: translate('toolPicker.subcategories.developerTools', 'Developer Tools'),
      color: 'var(--category-color-developer)',
      icon: 'code',
    },
  };
}

function infoFrom(known: Record<string, Row>, id: string): SubcategoryInfo {
  const row = Object.hasOwn(known, id) ? known[id] : undefined;
  return row ? { id, ...row } : { id, title: id, color: '#7882FF', icon: 'wrench' };
}

/** The picker's group of an id, translated now; an unknown id keeps its own name. */
export function subcategoryInfo(id: string): SubcategoryInfo {
  return infoFrom(rows(), id);
}

/** Every known group in picker order, each title looked up once (the frame builds this at start). */
export function subcategoryTable(): SubcategoryInfo[] {
  const known = rows();
  return SUBCATEGORY_IDS.map((id) => infoFrom(known, id));
}
