import pageTexts from './pageTexts.json';

export interface PageText {
  title: string;
  description: string;
}

export const PAGE_TEXTS: Readonly<Record<string, PageText>> = pageTexts;
export const DEFAULT_APP_NAME = 'Vasten Quire';

export interface PageMetaInputs {
  pathname: string;
  language: string;
  appName: string | undefined;
  tool: { name: string; description: string } | null;
  defaultDescription: string;
  baseUrl: string;
}

export interface PageMeta {
  title: string;
  description: string;
  tags: Record<string, string>;
}

/** The window title, description and link-preview tags of the main view. */
export function computePageMeta(inputs: PageMetaInputs): PageMeta {
  const appName = inputs.appName?.trim() || DEFAULT_APP_NAME;
  const english = inputs.language.toLowerCase().startsWith('en');
  const text =
    english && Object.hasOwn(PAGE_TEXTS, inputs.pathname) ? PAGE_TEXTS[inputs.pathname] : undefined;
  const heading = text?.title ?? inputs.tool?.name;
  const title = heading ? `${heading} - ${appName}` : appName;
  const description = text?.description ?? inputs.tool?.description ?? inputs.defaultDescription;
  const base = inputs.baseUrl.replace(/\/+$/, '');
  return {
    title,
    description,
    tags: {
      'og:site_name': DEFAULT_APP_NAME,
      'og:locale': inputs.language.replace('-', '_'),
      'og:title': title,
      'og:description': description,
      'og:url': text || inputs.tool ? `${base}${inputs.pathname}` : base,
      'og:type': 'website',
    },
  };
}
