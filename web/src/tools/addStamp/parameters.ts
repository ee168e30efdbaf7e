export type StampType = 'text' | 'image';
export type StampMargin = 'small' | 'medium' | 'large' | 'x-large';

export interface AddStampParameters {
  stampType: StampType;
  stampText: string;
  stampImage: File | null;
  pageNumbers: string;
  customMargin: StampMargin;
  /** 1 to 9 on a 3 × 3 grid, 1 at the bottom left. */
  position: number;
  fontSize: number;
  rotation: number;
  /** Percent, 0 to 100. */
  opacity: number;
  /** Points from the page's bottom-left corner; both -1 means `position` applies. */
  overrideX: number;
  overrideY: number;
  customColor: string;
  alphabet: string;
}

export const defaultAddStampParameters: AddStampParameters = {
  stampType: 'text',
  stampText: '',
  stampImage: null,
  pageNumbers: '1',
  customMargin: 'medium',
  position: 5,
  fontSize: 40,
  rotation: 0,
  opacity: 50,
  overrideX: -1,
  overrideY: -1,
  customColor: '#d3d3d3',
  alphabet: 'roman',
};

export const ADD_STAMP_ENDPOINT_KEY = 'add-stamp';

export function validateAddStampParameters(parameters: AddStampParameters): boolean {
  if (parameters.stampType === 'text') return parameters.stampText.trim() !== '';
  return parameters.stampImage !== null;
}

export const STAMP_TEMPLATES: ReadonlyArray<{ key: string; label: string; text: string; position: number }> =
  [
    { key: 'pageNumbers', label: 'Page Numbers', text: 'Page @page_number of @total_pages', position: 2 },
    { key: 'draft', label: 'Draft Watermark', text: 'DRAFT - @date', position: 5 },
    {
      key: 'documentInfo',
      label: 'Document Info',
      text: '@filename\\nCreated: @date{dd MMM yyyy}',
      position: 7,
    },
    {
      key: 'legalFooter',
      label: 'Legal Footer',
      text: '© @year - All Rights Reserved\\n@filename - Page @page_number',
      position: 2,
    },
    { key: 'europeanDate', label: 'European Date (DD/MM/YYYY)', text: '@date{dd/MM/yyyy}', position: 9 },
    { key: 'timestamp', label: 'Timestamp', text: '@date{dd/MM/yyyy HH:mm}', position: 9 },
  ];
