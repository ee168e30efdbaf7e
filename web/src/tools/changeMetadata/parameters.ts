export type Trapped = 'True' | 'False' | 'Unknown';

export interface CustomMetadataEntry {
  id: string;
  key: string;
  value: string;
}

export interface ChangeMetadataParameters {
  title: string;
  author: string;
  subject: string;
  keywords: string;
  creator: string;
  producer: string;
  /** Local time as yyyy/MM/dd HH:mm:ss, empty when not set. */
  creationDate: string;
  modificationDate: string;
  trapped: Trapped;
  deleteAll: boolean;
  customMetadata: CustomMetadataEntry[];
}

export const defaultChangeMetadataParameters: ChangeMetadataParameters = {
  title: '',
  author: '',
  subject: '',
  keywords: '',
  creator: '',
  producer: '',
  creationDate: '',
  modificationDate: '',
  trapped: 'Unknown',
  deleteAll: false,
  customMetadata: [],
};

export const STANDARD_FIELDS = ['title', 'author', 'subject', 'keywords', 'creator', 'producer'] as const;

export const CHANGE_METADATA_ENDPOINT_KEY = 'update-metadata';

/** Custom entries whose key and value both hold text, trimmed, in list order. */
export function filledCustomEntries(
  entries: readonly CustomMetadataEntry[],
): Array<{ key: string; value: string }> {
  return entries
    .map((entry) => ({ key: entry.key.trim(), value: entry.value.trim() }))
    .filter((entry) => entry.key !== '' && entry.value !== '');
}

export function validateChangeMetadataParameters(parameters: ChangeMetadataParameters): boolean {
  return (
    parameters.deleteAll ||
    STANDARD_FIELDS.some((field) => parameters[field].trim() !== '') ||
    parameters.creationDate !== '' ||
    parameters.modificationDate !== '' ||
    parameters.trapped !== 'Unknown' ||
    filledCustomEntries(parameters.customMetadata).length > 0
  );
}
