import { ActionIcon, Group, Image, Stack, Text, UnstyledButton } from '@mantine/core';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { extensionLabel } from '../../../fileEditor/cardFormat';
import { formatFileSize } from '../../../lib/formatFileSize';

export interface ResultsPreviewProps {
  files: readonly File[];
  thumbnails: readonly string[];
  isGeneratingThumbnails: boolean;
  onFileClick?: (file: File) => void;
}

/** The outputs of a run, one at a time. */
export function ResultsPreview({
  files,
  thumbnails,
  isGeneratingThumbnails,
  onFileClick,
}: ResultsPreviewProps) {
  const { t, i18n } = useTranslation();
  const [shown, setShown] = useState(0);
  if (isGeneratingThumbnails) {
    return (
      <Text size="sm" c="dimmed">
        {t('generatingPreviews', 'Generating previews...')}
      </Text>
    );
  }
  if (files.length === 0) {
    return (
      <Text size="sm" c="dimmed">
        {t('noFilesToPreview', 'No files to preview')}
      </Text>
    );
  }
  const index = shown < files.length ? shown : 0;
  const file = files[index]!;
  const thumbnail = thumbnails[index];
  const step = (by: number) => setShown((index + by + files.length) % files.length);
  return (
    <Stack gap={6} data-testid="results-preview">
      <Text size="sm" fw={600} data-testid="result-name" truncate>
        {file.name}
      </Text>
      <UnstyledButton onClick={() => onFileClick?.(file)} aria-label={file.name}>
        {thumbnail ? (
          <Image src={thumbnail} alt={file.name} fit="contain" mah={220} />
        ) : (
          <Text size="xs" c="dimmed" ta="center">
            {file.name}
          </Text>
        )}
      </UnstyledButton>
      <Text size="xs" c="dimmed" data-testid="result-meta">
        {/* As the rest of the application shows files: a readable size, the kind of file and
            the date and time in the user's language, each kept whole in right-to-left text. */}
        {[
          formatFileSize(file.size, i18n.language),
          extensionLabel(file.name) || t('unknown', 'Unknown'),
          new Intl.DateTimeFormat(i18n.language, { dateStyle: 'medium', timeStyle: 'short' }).format(
            file.lastModified,
          ),
        ]
          .map((part) => `\u2068${part}\u2069`)
          .join(' · ')}
      </Text>
      {files.length > 1 && (
        <Group justify="center" gap="xs">
          <ActionIcon variant="subtle" aria-label={t('previous', 'Previous')} onClick={() => step(-1)}>
            <ChevronLeft size={16} />
          </ActionIcon>
          <Text size="xs">
            {t('resultsCarousel.position', '{{current}} of {{total}}', {
              current: index + 1,
              total: files.length,
            })}
          </Text>
          <ActionIcon variant="subtle" aria-label={t('next', 'Next')} onClick={() => step(1)}>
            <ChevronRight size={16} />
          </ActionIcon>
        </Group>
      )}
    </Stack>
  );
}
