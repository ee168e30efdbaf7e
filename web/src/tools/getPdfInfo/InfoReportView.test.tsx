import { MantineProvider } from '@mantine/core';
import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { OutlineEditor } from '../editTableOfContents/OutlineEditor';
import { nodesFromEntries } from '../editTableOfContents/outline';
import { InfoReportView } from './InfoReportView';

const markup = '<img src=x onerror="window.__injected = 1">';

describe('text from a PDF or a reply stays text', () => {
  it('a report value holding markup makes no element', () => {
    render(
      <MantineProvider env="test">
        <InfoReportView
          results={[
            {
              fileId: 'a',
              fileName: 'a.pdf',
              fileSize: 1,
              lastModified: 0,
              thumbnailUrl: '',
              data: { Metadata: { Title: markup }, Other: [markup] },
              error: null,
              summaryGeneratedAt: 0,
            },
          ]}
        />
      </MantineProvider>,
    );
    const report = screen.getByTestId('info-report');
    expect(report.querySelector('img')).toBeNull();
    expect(report.textContent).toContain(markup);
  });

  it('a bookmark title holding markup is a field value, not an element', () => {
    render(
      <MantineProvider env="test">
        <OutlineEditor
          nodes={nodesFromEntries([{ title: markup, pageNumber: 1, children: [] }])}
          onChange={() => {}}
        />
      </MantineProvider>,
    );
    const editor = screen.getByTestId('outline-editor');
    expect(editor.querySelector('img')).toBeNull();
    expect(screen.getByRole('textbox', { name: 'Bookmark title' })).toHaveProperty('value', markup);
  });
});
