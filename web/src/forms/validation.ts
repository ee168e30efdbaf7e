import { translate } from '../i18n/translate';
import type { FormFieldRecord } from './types';
import { isFilledValue } from './types';

export function requiredMessage(field: FormFieldRecord): string {
  return translate('formFill.fieldRequired', '{{label}} is required', { label: field.label || field.name });
}

/** The required fields left empty, blank or "Off", by name. */
export function missingRequired(
  fields: readonly FormFieldRecord[],
  getValue: (name: string) => string,
): Map<string, string> {
  const errors = new Map<string, string>();
  for (const field of fields) {
    if (field.required && !isFilledValue(getValue(field.name)))
      errors.set(field.name, requiredMessage(field));
  }
  return errors;
}

export interface FormProgress {
  filled: number;
  total: number;
  requiredFilled: number;
  requiredTotal: number;
  percent: number;
  allRequiredFilled: boolean;
}

/** Progress over the fields a person fills (not buttons, not signatures). */
export function formProgress(
  fields: readonly FormFieldRecord[],
  values: ReadonlyMap<string, string>,
): FormProgress {
  let filled = 0;
  let total = 0;
  let requiredFilled = 0;
  let requiredTotal = 0;
  for (const field of fields) {
    if (field.type === 'button' || field.type === 'signature') continue;
    total += 1;
    const done = isFilledValue(values.get(field.name));
    if (done) filled += 1;
    if (field.required) {
      requiredTotal += 1;
      if (done) requiredFilled += 1;
    }
  }
  return {
    filled,
    total,
    requiredFilled,
    requiredTotal,
    percent: total === 0 ? 0 : Math.round((filled / total) * 100),
    allRequiredFilled: requiredFilled === requiredTotal,
  };
}

export function progressText(progress: FormProgress): string {
  const base = `${progress.filled} / ${progress.total} ${translate('formFill.filled', 'filled')}`;
  if (progress.requiredTotal === 0) return base;
  return `${base} (${progress.requiredFilled}/${progress.requiredTotal} ${translate('formFill.req', 'req')}.)`;
}
