// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formatStampDate, previewPageNumber, previewStampText } from './stampVariables';

// A fixed local moment: Tuesday 5 March 2024, 14:07:09.
const now = new Date(2024, 2, 5, 14, 7, 9);

describe('stamp text preview', () => {
  it.each<[string, string | null, string]>([
    ['DRAFT - @date', null, 'DRAFT - 2024-03-05'],
    ['@time / @datetime', null, '14:07:09 / 2024-03-05 14:07:09'],
    ['@year-@month-@day', null, '2024-03-05'],
    ['@date{dd/MM/yyyy HH:mm}', null, '05/03/2024 14:07'],
    ['@date{dd MMM yyyy} @date{MMMM yy hh:ss}', null, '05 Mar 2024 March 24 02:09'],
    ['Page @page_number of @total_pages', null, 'Page ? of ?'],
    ['@page @page_count @author @title @subject', null, '? ? ? ? ?'],
    ['@uuid', null, '????????'],
    ['@filename | @filename_full', 'q1.report.pdf', 'q1.report | q1.report.pdf'],
    ['@filename', null, 'sample-document'],
    ['mail@@example.com', null, 'mail@example.com'],
    ['line one\\nline two', null, 'line one\nline two'],
    ['@unknown stays', null, '@unknown stays'],
  ])('%s', (text, fileName, expected) => {
    expect(previewStampText(text, fileName, now)).toBe(expected);
  });

  it('formats midnight as 12 on the twelve-hour clock', () => {
    expect(formatStampDate(new Date(2024, 0, 1, 0, 0, 0), 'hh:mm')).toBe('12:00');
  });

  it.each<[string, number]>([
    ['1', 1],
    ['4-8,2', 4],
    ['2n-1', 2],
    ['all', 1],
    ['0', 1],
  ])('page text %s previews page %d', (text, page) => {
    expect(previewPageNumber(text)).toBe(page);
  });
});
