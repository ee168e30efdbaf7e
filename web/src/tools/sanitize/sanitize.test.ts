// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries } from '../../server/testReplies';
import { flattenOperationConfig } from '../flatten/operation';
import { removePasswordOperationConfig } from '../removePassword/operation';
import { validateRemovePasswordParameters } from '../removePassword/parameters';
import { replaceColorOperationConfig } from '../replaceColor/operation';
import { defaultReplaceColorParameters, type ReplaceColorOption } from '../replaceColor/parameters';
import { sanitizeOperationConfig } from './operation';
import { defaultSanitizeParameters, validateSanitizeParameters } from './parameters';

const pdf = new File(['%PDF'], 'a.pdf', { type: 'application/pdf' });
const fieldsOf = (form: FormData) => formEntries(form).filter(([name]) => name !== 'fileInput');

describe('sanitize, flatten, replace colour and remove password requests', () => {
  it('sanitize sends its six options and needs one of them on', () => {
    expect(fieldsOf(sanitizeOperationConfig.buildFormData(defaultSanitizeParameters, pdf))).toEqual([
      ['removeJavaScript', 'true'],
      ['removeEmbeddedFiles', 'true'],
      ['removeXMPMetadata', 'false'],
      ['removeMetadata', 'false'],
      ['removeLinks', 'false'],
      ['removeFonts', 'false'],
    ]);
    const none = { ...defaultSanitizeParameters, removeJavaScript: false, removeEmbeddedFiles: false };
    expect(validateSanitizeParameters(none)).toBe(false);
    expect(validateSanitizeParameters({ ...none, removeFonts: true })).toBe(true);
  });

  it.each<[string, number | undefined, Array<[string, string]>]>([
    ['without a DPI', undefined, [['flattenOnlyForms', 'false']]],
    [
      'with a DPI',
      300,
      [
        ['flattenOnlyForms', 'false'],
        ['renderDpi', '300'],
      ],
    ],
  ])('flatten %s', (_, renderDpi, expected) => {
    expect(
      fieldsOf(flattenOperationConfig.buildFormData({ flattenOnlyForms: false, renderDpi }, pdf)),
    ).toEqual(expected);
  });

  it.each<[ReplaceColorOption, Array<[string, string]>]>([
    [
      'HIGH_CONTRAST_COLOR',
      [
        ['replaceAndInvertOption', 'HIGH_CONTRAST_COLOR'],
        ['highContrastColorCombination', 'WHITE_TEXT_ON_BLACK'],
      ],
    ],
    [
      'CUSTOM_COLOR',
      [
        ['replaceAndInvertOption', 'CUSTOM_COLOR'],
        ['textColor', '#000000'],
        ['backGroundColor', '#ffffff'],
      ],
    ],
    ['FULL_INVERSION', [['replaceAndInvertOption', 'FULL_INVERSION']]],
    ['COLOR_SPACE_CONVERSION', [['replaceAndInvertOption', 'COLOR_SPACE_CONVERSION']]],
  ])('replace colour %s', (option, expected) => {
    const form = replaceColorOperationConfig.buildFormData(
      { ...defaultReplaceColorParameters, replaceAndInvertOption: option },
      pdf,
    );
    expect(fieldsOf(form)).toEqual(expected);
  });

  it('remove password needs a password and sends it', () => {
    expect(validateRemovePasswordParameters({ password: '' })).toBe(false);
    expect(validateRemovePasswordParameters({ password: ' ' })).toBe(true);
    expect(fieldsOf(removePasswordOperationConfig.buildFormData({ password: 'wrong' }, pdf))).toEqual([
      ['password', 'wrong'],
    ]);
  });
});
