import { Badge, Center, Image, Loader, Stack, Text } from '@mantine/core';
import { FileIcon, Lock } from 'lucide-react';
import { useTranslation } from 'react-i18next';

export interface DocumentThumbnailProps {
  name: string;
  thumbnail?: string | null;
  isEncrypted?: boolean;
  loading?: boolean;
  height?: number | string;
}

function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toUpperCase() : '';
}

/** A file's preview: its thumbnail, a lock frame, a loading state, or a type badge. */
export function DocumentThumbnail({
  name,
  thumbnail,
  isEncrypted,
  loading,
  height = '100%',
}: DocumentThumbnailProps) {
  const { t } = useTranslation();
  if (thumbnail && !isEncrypted) {
    return (
      <Image
        src={thumbnail}
        alt={t('fileCard.thumbnailAlt', 'Preview of {{name}}', { name })}
        loading="lazy"
        draggable={false}
        fit="contain"
        h={height}
      />
    );
  }
  if (isEncrypted) {
    return (
      <Center
        h={height}
        data-testid="document-thumbnail-locked"
        style={{ border: '2px dashed var(--mantine-color-red-6)', borderRadius: 'var(--mantine-radius-sm)' }}
      >
        <Stack align="center" gap={4}>
          <Lock size={28} color="var(--mantine-color-red-6)" aria-hidden />
          <Text size="sm" c="red.6">
            {t('fileCard.locked', 'Locked')}
          </Text>
        </Stack>
      </Center>
    );
  }
  if (loading) {
    return (
      <Center h={height}>
        <Stack align="center" gap={4}>
          <Loader size="sm" />
          <Text size="xs" c="dimmed">
            {t('fileCard.loadingThumbnail', 'Loading thumbnail...')}
          </Text>
        </Stack>
      </Center>
    );
  }
  const extension = extensionOf(name);
  return (
    <Center h={height}>
      <Stack align="center" gap={4}>
        <FileIcon size={32} aria-hidden />
        {extension && (
          <Badge size="sm" variant="light">
            {extension}
          </Badge>
        )}
      </Stack>
    </Center>
  );
}
