export interface FlattenParameters {
  flattenOnlyForms: boolean;
  /** Unset until the user picks one: the server's own resolution applies. */
  renderDpi?: number;
}

export const defaultFlattenParameters: FlattenParameters = { flattenOnlyForms: false };

export const FLATTEN_ENDPOINT_KEY = 'flatten';
export const FLATTEN_DPI_RANGE = { min: 72, max: 2400, step: 50 } as const;
