import { List, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { useFrameFiles } from '../../services/seams/frameFiles';

/** The open files by name, for a workbench whose own view is not part of this build. */
export function OpenFilesList() {
  const { t } = useTranslation();
  const { files, activeFileIndex } = useFrameFiles();
  return (
    <Stack p="lg" gap="xs">
      <Text fw={600} id="vq-open-files-title">
        {t('workbench.openFiles', 'Open files')}
      </Text>
      <List aria-labelledby="vq-open-files-title" listStyleType="none" spacing={4}>
        {files.map((file, index) => (
          <List.Item
            key={file.id}
            data-type={file.type}
            data-file-id={file.id}
            fw={index === activeFileIndex ? 600 : undefined}
          >
            {file.name}
          </List.Item>
        ))}
      </List>
    </Stack>
  );
}
