import { Alert, Button, Stack, Text } from '@mantine/core';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { useEditorFields } from '../store/useEditorState';
import { editorActionsSeam, useEditorFileFields } from './editorSession';
import { scannedPageIndexes } from './scannedPages';

/** Says which pages are scans without text, and offers OCR to make them editable. */
export function ScannedPagesNotice() {
  const { t } = useTranslation();
  const state = useEditorFields('hasDocument', 'pages', 'loading');
  const actions = editorActionsSeam.use();
  const record = useEditorFileFields('ocrRunning');
  const count = useMemo(() => scannedPageIndexes(state.pages).length, [state.pages]);
  if (!state.hasDocument || count === 0) return null;
  return (
    <Alert color="blue" variant="light" data-testid="text-editor-scanned-notice">
      <Stack gap={6}>
        <Text size="sm">
          {count === 1
            ? t(
                'pdfTextEditor.ocr.scannedPage',
                'This page is a scanned image with no text to edit. Run OCR first to make its text editable.',
              )
            : t(
                'pdfTextEditor.ocr.scannedPages',
                '{{count}} pages are scanned images with no text to edit. Run OCR first to make their text editable.',
                { count },
              )}
        </Text>
        {actions?.ocrAvailable ? (
          <Button
            size="xs"
            variant="light"
            loading={record.ocrRunning}
            disabled={state.loading}
            onClick={() => actions.runOcr()}
          >
            {t('pdfTextEditor.ocr.run', 'Run OCR')}
          </Button>
        ) : (
          <Text size="xs" c="dimmed">
            {t('pdfTextEditor.ocr.unavailable', 'OCR is unavailable on this server.')}
          </Text>
        )}
      </Stack>
    </Alert>
  );
}
