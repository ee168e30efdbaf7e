// The checks behind the scale settings and the calibration dialog, as values: each
// answers a scale or the message the form shows.
import { translate } from '../../i18n/translate';
import { calibrate, scaleFromRatio, type Scale } from './scale';
import { isUnit } from './units';

export type FormResult = { scale: Scale } | { error: string };

export function customScale(ratioText: string, unit: string): FormResult {
  if (ratioText.trim() === '') return { error: translate('viewer.ruler.ratioRequired', 'Ratio is required') };
  const ratio = Number(ratioText);
  if (!Number.isFinite(ratio) || ratio <= 0)
    return { error: translate('viewer.ruler.ratioPositive', 'Ratio must be greater than zero') };
  if (!isUnit(unit))
    return {
      error: translate('viewer.ruler.invalidUnit', 'Invalid unit: {{scaleUnit}}', { scaleUnit: unit }),
    };
  return { scale: scaleFromRatio(ratio, unit) };
}

export function calibratedScale(pdfDistance: number, realText: string, unit: string): FormResult {
  const real = Number(realText);
  if (realText.trim() === '' || !Number.isFinite(real) || real <= 0)
    return {
      error: translate('viewer.ruler.realDistanceRequired', 'Enter a real-world distance greater than zero'),
    };
  try {
    return { scale: calibrate(pdfDistance, real, unit) };
  } catch {
    return {
      error: translate('viewer.ruler.calibrationFailed', 'Unable to calculate scale from this measurement'),
    };
  }
}
