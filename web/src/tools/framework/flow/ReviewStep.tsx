import { Alert, Button, Group, Stack, Tooltip } from '@mantine/core';
import { Download, Undo2 } from 'lucide-react';
import { useEffect, useRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import type { ToolState } from '../useToolState';
import { downloadBlob } from '../../../lib/downloadFile';
import { ResultsPreview } from './ResultsPreview';
import { SuggestedTools } from './SuggestedTools';

export interface ReviewDescription {
  isVisible: boolean;
  operation: ToolState & { clearError: () => void };
  title?: string;
  onFileClick?: (file: File) => void;
  onUndo?: () => void | Promise<void>;
  notice?: ReactNode;
}

/**
 * The download goes through the shell's handler; it is not a save, so the
 * outputs keep their disk path and unsaved mark.
 */
async function downloadResults(url: string, filename: string): Promise<void> {
  try {
    const blob = await (await fetch(url)).blob();
    await downloadBlob(blob, filename);
  } catch (error) {
    console.error('[ReviewToolStep] Failed to download file:', error);
    window.alert(`Failed to download file: ${error instanceof Error ? error.message : String(error)}`);
  }
}

function isFullyVisible(element: HTMLElement): boolean {
  let parent = element.parentElement;
  while (parent && parent.scrollHeight <= parent.clientHeight) parent = parent.parentElement;
  if (!parent) return true;
  const box = element.getBoundingClientRect();
  const frame = parent.getBoundingClientRect();
  return box.top >= frame.top && box.bottom <= frame.bottom;
}

/** The run's failure text; closing it clears the error. */
export function RunErrorAlert({ operation }: Pick<ReviewDescription, 'operation'>) {
  if (!operation.errorMessage) return null;
  return (
    <Alert color="red" withCloseButton onClose={operation.clearError} data-testid="review-error">
      {operation.errorMessage}
    </Alert>
  );
}

/** The review's content: error, notice, outputs, Undo, Download and what to do next. */
export function ReviewContent({ operation, onFileClick, onUndo, notice }: ReviewDescription) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  const shown =
    operation.files.length > 0 || operation.downloadUrl !== null || operation.errorMessage !== null;

  // Results below the fold are easy to miss.
  useEffect(() => {
    if (!shown) return;
    const timer = setTimeout(() => {
      const element = ref.current;
      if (element && !isFullyVisible(element))
        element.scrollIntoView({ behavior: 'smooth', block: 'nearest' });
    }, 100);
    return () => clearTimeout(timer);
  }, [shown, operation.files, operation.downloadUrl, operation.errorMessage]);

  const { downloadUrl, downloadFilename } = operation;
  return (
    <Stack gap="sm" ref={ref} data-testid="review-step" data-tour="tool-review">
      <RunErrorAlert operation={operation} />
      {notice}
      <ResultsPreview
        files={operation.files}
        thumbnails={operation.thumbnails}
        isGeneratingThumbnails={operation.isGeneratingThumbnails}
        onFileClick={onFileClick}
      />
      <Group grow gap="xs">
        {onUndo && (
          <Tooltip
            label={t('undoTooltip', 'Click to undo the last operation and restore the original files')}
          >
            <Button
              variant="default"
              leftSection={<Undo2 size={16} />}
              onClick={() => void onUndo()}
              data-testid="review-undo"
            >
              {t('undo', 'Undo')}
            </Button>
          </Tooltip>
        )}
        {downloadUrl && (
          <Button
            leftSection={<Download size={16} />}
            onClick={() => void downloadResults(downloadUrl, downloadFilename)}
            data-testid="review-download"
          >
            {t('download', 'Download')}
          </Button>
        )}
      </Group>
      <SuggestedTools />
    </Stack>
  );
}
