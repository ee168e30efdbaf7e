import { Button, Stack, Text } from '@mantine/core';
import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';

import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';

/**
 * For tools that need several files: opened in the viewer, the panel moves once
 * to the file editor; while the viewer stays, the run is held back.
 */
export function useFileEditorRule(): { inViewer: boolean; goToFileEditor: () => void } {
  const { workbench } = useNavigationState();
  const { setWorkbench } = useNavigationActions();
  const switched = useRef(false);
  useEffect(() => {
    if (switched.current) return;
    switched.current = true;
    if (workbench === 'viewer') setWorkbench('fileEditor');
    // Only the workbench the panel opened in decides this.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return { inViewer: workbench === 'viewer', goToFileEditor: () => setWorkbench('fileEditor') };
}

export function GoToFileEditor({ message, onClick }: { message: string; onClick: () => void }) {
  const { t } = useTranslation();
  return (
    <Stack gap="xs" px="sm" pb="sm" data-testid="needs-file-editor">
      <Text size="sm">{message}</Text>
      <Button variant="light" onClick={onClick}>
        {t('tool.goToFileEditor', 'Go to file editor')}
      </Button>
    </Stack>
  );
}
