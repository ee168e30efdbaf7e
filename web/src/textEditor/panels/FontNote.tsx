import { Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { RunSnapshot } from '../model/snapshot';
import { editorStore } from '../store/storeInstance';
import { coverageReader, fontNote } from './fontReport';

/** What the selected run's font can draw, so a user knows before typing what will fall back. */
export function FontNote({ run }: { run: RunSnapshot | undefined }) {
  const { t } = useTranslation();
  const store = editorStore();
  const note = fontNote(run, coverageReader(store.document, store.writer));
  if (!note) return null;
  const text =
    note.kind === 'scanned'
      ? t(
          'pdfTextEditor.fontNote.scanned',
          'Scanned text · changed words are covered and redrawn in a matching font.',
        )
      : note.kind === 'gaps'
        ? t(
            'pdfTextEditor.fontNote.gaps',
            '{{name}} · missing {{glyphs}} - typing those falls back to Helvetica.',
            { name: note.name, glyphs: note.glyphs },
          )
        : t(
            'pdfTextEditor.fontNote.unknown',
            'Embedded font · a character it lacks falls back to Helvetica.',
          );
  return (
    <Text size="xs" c="dimmed" data-testid="text-editor-font-note">
      {text}
    </Text>
  );
}
