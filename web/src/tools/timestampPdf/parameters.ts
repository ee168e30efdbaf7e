import { defaultTsaUrl } from './presets';

export interface TimestampParameters {
  tsaUrl: string;
}

export const defaultTimestampParameters: TimestampParameters = { tsaUrl: defaultTsaUrl() };

export const validateTimestampParameters = (parameters: TimestampParameters): boolean =>
  parameters.tsaUrl.trim() !== '';
