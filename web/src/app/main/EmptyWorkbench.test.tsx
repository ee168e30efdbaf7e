import { MantineProvider } from '@mantine/core';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { MemoryFrameFiles, useFrameFiles } from '../../services/seams/frameFiles';
import { EmptyWorkbench } from './EmptyWorkbench';

function OpenNames() {
  const { files } = useFrameFiles();
  return <output data-testid="open">{files.map((file) => file.name).join(',')}</output>;
}

function show() {
  render(
    <MantineProvider>
      <MemoryFrameFiles>
        <EmptyWorkbench />
        <OpenNames />
      </MemoryFrameFiles>
    </MantineProvider>,
  );
  return screen.getByText('Open a PDF to get started');
}

afterEach(cleanup);

describe('EmptyWorkbench', () => {
  // It invites drops ("Drop files here"), so a dropped file must open.
  it('opens files dropped on it and lets other drags pass', async () => {
    const target = show();
    const files = [new File(['%PDF-1.7'], 'a.pdf', { type: 'application/pdf' })];
    const textDrag = { types: ['text/plain'], files: [], getData: () => 'words' };
    expect(fireEvent.dragOver(target, { dataTransfer: textDrag })).toBe(true);
    fireEvent.drop(target, { dataTransfer: textDrag });
    const fileDrag = { types: ['Files'], files, getData: () => '' };
    expect(fireEvent.dragOver(target, { dataTransfer: fileDrag })).toBe(false);
    fireEvent.drop(target, { dataTransfer: fileDrag });
    await waitFor(() => expect(screen.getByTestId('open').textContent).toBe('a.pdf'));
  });
});
