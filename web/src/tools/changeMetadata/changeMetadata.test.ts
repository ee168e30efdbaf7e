// @vitest-environment node
import { afterAll, describe, expect, it, vi } from 'vitest';

import { formEntries } from '../../server/testReplies';
import { changeMetadataOperationConfig } from './operation';
import {
  defaultChangeMetadataParameters,
  validateChangeMetadataParameters,
  type ChangeMetadataParameters,
} from './parameters';
import { formatMetadataDate, fromInputValue, parsePdfDate, toInputValue } from './pdfDates';
import { parametersFromInfo } from './prefill';

const pdf = new File(['%PDF'], 'a.pdf', { type: 'application/pdf' });
const withChange = (change: Partial<ChangeMetadataParameters>) => ({
  ...defaultChangeMetadataParameters,
  ...change,
});
const row = (id: string, key: string, value: string) => ({ id, key, value });

// Node takes a new zone as soon as TZ is set: Berlin is UTC+1 in winter. The worker's
// process runs other files after this one, so the zone is handed back when it ends.
vi.stubEnv('TZ', 'Europe/Berlin');
afterAll(() => vi.unstubAllEnvs());

describe('PDF dates', () => {
  it('runs in the zone the expectations are written for', () => {
    expect(new Date(Date.UTC(2024, 0, 15, 12)).getHours()).toBe(13);
  });

  it.each<[string, string | null]>([
    ['D:20240115103000Z', '2024/01/15 11:30:00'],
    ["D:20240115103000+05'30'", '2024/01/15 06:00:00'],
    ["D:20240115103000-08'00", '2024/01/15 19:30:00'],
    ['D:20240115103000', '2024/01/15 10:30:00'],
    ['D:2024011510', '2024/01/15 10:00:00'],
    ['D:2024', '2024/01/01 00:00:00'],
    ['D:20241345103000', null],
    ['D:20240230', null],
    ['D:garbage', null],
    ['', null],
    ['2024-01-15T10:30:00Z', '2024/01/15 11:30:00'],
    ['not a date', null],
  ])('%s reads as %s local', (text, expected) => {
    const date = parsePdfDate(text);
    expect(date === null ? null : formatMetadataDate(date)).toBe(expected);
  });

  it('goes to and from the form field unchanged', () => {
    expect(toInputValue('2024/01/15 06:00:00')).toBe('2024-01-15T06:00:00');
    expect(fromInputValue('2024-01-15T06:00')).toBe('2024/01/15 06:00:00');
    expect(fromInputValue('')).toBe('');
  });
});

describe('change metadata request', () => {
  it('sends only a custom entry Dept = Sales as the first numbered pair', () => {
    const form = changeMetadataOperationConfig.buildFormData(
      withChange({ customMetadata: [row('custom1', ' Dept ', 'Sales ')] }),
      pdf,
    );
    expect(formEntries(form)).toEqual([
      ['title', ''],
      ['author', ''],
      ['subject', ''],
      ['keywords', ''],
      ['creator', ''],
      ['producer', ''],
      ['creationDate', ''],
      ['modificationDate', ''],
      ['trapped', 'Unknown'],
      ['deleteAll', 'false'],
      ['allRequestParams[customKey1]', 'Dept'],
      ['allRequestParams[customValue1]', 'Sales'],
      ['fileInput', '<a.pdf>'],
    ]);
  });

  it('renumbers custom entries in list order, skipping blank keys or values', () => {
    const form = changeMetadataOperationConfig.buildFormData(
      withChange({
        customMetadata: [
          row('custom1', '', 'x'),
          row('custom4', 'A', '1'),
          row('custom2', 'B', ' '),
          row('c', 'C', '3'),
        ],
      }),
      pdf,
    );
    expect(formEntries(form).filter(([name]) => name.startsWith('allRequestParams'))).toEqual([
      ['allRequestParams[customKey1]', 'A'],
      ['allRequestParams[customValue1]', '1'],
      ['allRequestParams[customKey2]', 'C'],
      ['allRequestParams[customValue2]', '3'],
    ]);
  });

  it.each<[string, Partial<ChangeMetadataParameters>, boolean]>([
    ['nothing set', {}, false],
    ['only blanks', { title: '  ', customMetadata: [row('c', 'Dept', '')] }, false],
    ['a title', { title: 'Report' }, true],
    ['a date', { creationDate: '2024/01/15 10:30:00' }, true],
    ['trapped set', { trapped: 'False' }, true],
    ['delete all', { deleteAll: true }, true],
    ['a custom entry', { customMetadata: [row('c', 'Dept', 'Sales')] }, true],
  ])('validity: %s', (_, change, valid) => {
    expect(validateChangeMetadataParameters(withChange(change))).toBe(valid);
  });

  it('names an unnamed output after its input with the metadata prefix', () => {
    expect(changeMetadataOperationConfig.filePrefix).toBe('metadata_');
  });
});

describe('metadata prefill', () => {
  it('reads the information dictionary, honouring the date zone and keeping custom entries', () => {
    const parameters = parametersFromInfo({
      Title: 'Q1',
      Author: 'Ann',
      CreationDate: "D:20240115103000+05'30'",
      ModDate: 'D:bogus',
      Trapped: { name: 'TRUE' },
      Custom: { Dept: 'Sales', Empty: ' ', Code: 7 },
    });
    expect(parameters).toMatchObject({
      title: 'Q1',
      author: 'Ann',
      subject: '',
      creationDate: '2024/01/15 06:00:00',
      modificationDate: '',
      trapped: 'True',
      customMetadata: [
        { id: 'custom1', key: 'Dept', value: 'Sales' },
        { id: 'custom2', key: 'Code', value: '7' },
      ],
    });
    expect(parametersFromInfo({ Trapped: 'Unknown' }).trapped).toBe('Unknown');
  });
});
