import { MantineProvider } from '@mantine/core';
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { DocumentThumbnail } from './DocumentThumbnail';

function show(props: Parameters<typeof DocumentThumbnail>[0]) {
  return render(
    <MantineProvider>
      <DocumentThumbnail {...props} />
    </MantineProvider>,
  );
}

afterEach(cleanup);

describe('DocumentThumbnail', () => {
  it('shows the thumbnail with its alt text', () => {
    show({ name: 'a.pdf', thumbnail: 'data:image/jpeg;base64,AA==' });
    const image = screen.getByAltText('Preview of a.pdf');
    expect(image.getAttribute('loading')).toBe('lazy');
    expect(image.getAttribute('draggable')).toBe('false');
  });

  it('shows a lock frame for an encrypted file, even with a thumbnail', () => {
    show({ name: 'a.pdf', thumbnail: 'data:image/jpeg;base64,AA==', isEncrypted: true });
    expect(screen.getByText('Locked')).toBeTruthy();
    expect(screen.queryByAltText('Preview of a.pdf')).toBeNull();
  });

  it('shows loading, then a type badge without a thumbnail', () => {
    show({ name: 'notes.docx', loading: true });
    expect(screen.getByText('Loading thumbnail...')).toBeTruthy();
    show({ name: 'notes.docx' });
    expect(screen.getByText('DOCX')).toBeTruthy();
  });
});
