import type { OutlineNode } from './outline';

export interface EditTableOfContentsParameters {
  replaceExisting: boolean;
  bookmarks: OutlineNode[];
}

export const defaultEditTableOfContentsParameters: EditTableOfContentsParameters = {
  replaceExisting: true,
  bookmarks: [],
};

export const EDIT_TOC_ENDPOINT_KEY = 'edit-table-of-contents';
