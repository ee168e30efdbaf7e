// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries } from '../../server/testReplies';
import { addStampOperationConfig } from '../addStamp/operation';
import { defaultAddStampParameters, validateAddStampParameters } from '../addStamp/parameters';
import { watermarkOperationConfig } from './operation';
import {
  defaultWatermarkParameters,
  validateWatermarkParameters,
  type WatermarkParameters,
} from './parameters';
import { readFontSize, withoutEmoji } from './textOptions';

const pdf = new File(['%PDF'], 'a.pdf', { type: 'application/pdf' });
const logo = new File(['png'], 'logo.png', { type: 'image/png' });
const common: Array<[string, string]> = [
  ['fontSize', '12'],
  ['rotation', '0'],
  ['opacity', '0.5'],
  ['widthSpacer', '50'],
  ['heightSpacer', '50'],
  ['alphabet', 'roman'],
  ['customColor', '#d3d3d3'],
  ['convertPDFToImage', 'false'],
];

describe('watermark', () => {
  it.each<[string, Partial<WatermarkParameters>, Array<[string, string]>]>([
    [
      'text type sends the text and no image',
      { watermarkType: 'text', watermarkText: 'SECRET', watermarkImage: logo },
      [['watermarkType', 'text'], ...common, ['watermarkText', 'SECRET'], ['fileInput', '<a.pdf>']],
    ],
    [
      'image type sends the image part and no text',
      { watermarkType: 'image', watermarkText: 'ignored', watermarkImage: logo },
      [['watermarkType', 'image'], ...common, ['fileInput', '<a.pdf>'], ['watermarkImage', '<logo.png>']],
    ],
  ])('%s', (_, change, expected) => {
    const form = watermarkOperationConfig.buildFormData({ ...defaultWatermarkParameters, ...change }, pdf);
    expect(formEntries(form)).toEqual(expected);
  });

  it('sends opacity as a fraction', () => {
    const form = watermarkOperationConfig.buildFormData(
      { ...defaultWatermarkParameters, watermarkType: 'text', watermarkText: 'x', opacity: 35 },
      pdf,
    );
    expect(form.get('opacity')).toBe('0.35');
  });

  it.each<[string, Partial<WatermarkParameters>, boolean]>([
    ['no type chosen', { watermarkText: 'x' }, false],
    ['blank text', { watermarkType: 'text', watermarkText: '   ' }, false],
    ['text', { watermarkType: 'text', watermarkText: 'x' }, true],
    ['image type without an image', { watermarkType: 'image' }, false],
    ['image', { watermarkType: 'image', watermarkImage: logo }, true],
  ])('validity: %s', (_, change, valid) => {
    expect(validateWatermarkParameters({ ...defaultWatermarkParameters, ...change })).toBe(valid);
  });

  it.each<[string, string]>([
    ['TOP😀SECRET', 'TOPSECRET'],
    ['a🚀b🇬🇧c☀d✂e', 'abcde'],
    ['Größe ©2024 日本', 'Größe ©2024 日本'],
  ])('typed %s keeps %s', (typed, kept) => {
    expect(withoutEmoji(typed)).toBe(kept);
  });

  it.each<[unknown, number]>([
    ['24', 24],
    [0, 1],
    ['abc', 12],
    [Number.NaN, 12],
  ])('a size of %s reads as %d', (value, size) => {
    expect(readFontSize(value)).toBe(size);
  });
});

describe('stamp', () => {
  it('sends the fields in order, the colour with its "#" and the text for a text stamp', () => {
    const form = addStampOperationConfig.buildFormData(
      { ...defaultAddStampParameters, stampText: 'DRAFT', customColor: 'ff0000' },
      pdf,
    );
    expect(formEntries(form)).toEqual([
      ['stampType', 'text'],
      ['pageNumbers', '1'],
      ['customMargin', 'medium'],
      ['position', '5'],
      ['fontSize', '40'],
      ['rotation', '0'],
      ['opacity', '0.5'],
      ['overrideX', '-1'],
      ['overrideY', '-1'],
      ['customColor', '#ff0000'],
      ['alphabet', 'roman'],
      ['stampText', 'DRAFT'],
      ['fileInput', '<a.pdf>'],
    ]);
  });

  it('an image stamp sends the image part and no text', () => {
    const form = addStampOperationConfig.buildFormData(
      { ...defaultAddStampParameters, stampType: 'image', stampText: 'x', stampImage: logo },
      pdf,
    );
    expect(form.has('stampText')).toBe(false);
    expect((form.get('stampImage') as File).name).toBe('logo.png');
    expect(form.get('customColor')).toBe('#d3d3d3');
  });

  it.each<[string, boolean]>([
    ['text', false],
    ['image', false],
  ])('an empty %s stamp is not valid', (stampType, valid) => {
    expect(
      validateAddStampParameters({ ...defaultAddStampParameters, stampType: stampType as 'text' | 'image' }),
    ).toBe(valid);
  });
});
