// Manual redaction on the viewer's pages: mark text or areas, apply the marks, save.
// Applied marks remove what lies under them from the saved file.
import { Button, ColorInput, Group, Stack, Text } from '@mantine/core';
import { SquareDashed, TextSelect } from 'lucide-react';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { ApplyWarning } from '../../viewer/annotation/ApplyWarning';
import { useViewer } from '../../viewer/context/ViewerProvider';
import { useEditStore } from '../../viewer/editing/useEditState';

export function ManualRedaction() {
  const { t } = useTranslation();
  const viewer = useViewer();
  const store = useEditStore();
  const { workbench } = useNavigationState();
  const { setWorkbench } = useNavigationActions();
  const { activeTool, manualRedactColor, isSaving } = store.getState();
  const pending = store.pendingMarks;
  const applied = store.appliedMarks;

  useEffect(() => {
    if (workbench !== 'viewer') setWorkbench('viewer');
  }, [workbench, setWorkbench]);

  // Redaction mode follows the panel: on while it is shown, off when another tool takes over.
  useEffect(() => {
    const timer = window.setTimeout(() => {
      viewer.setAnnotationMode(false);
      store.set({ isRedactionMode: true, activeTool: 'redactArea', selectedId: null });
    }, 50);
    return () => {
      window.clearTimeout(timer);
      store.set({ isRedactionMode: false, activeTool: 'select' });
    };
    // The viewer's setters are stable; running again would reset the user's choice of mark.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [store]);

  return (
    <Stack gap="sm" data-testid="manual-redaction">
      <Text fw={600}>{t('redact.manual.title', 'Redaction Tools')}</Text>
      <Text size="sm" c="dimmed">
        {t('redact.manual.help', 'Select text or draw areas on the PDF to mark content for redaction.')}
      </Text>
      <Group gap={4}>
        <Button
          size="xs"
          variant={activeTool === 'redactText' ? 'filled' : 'default'}
          leftSection={<TextSelect size={14} />}
          aria-pressed={activeTool === 'redactText'}
          onClick={() => store.set({ activeTool: 'redactText' })}
        >
          {t('redact.manual.markText', 'Mark text')}
        </Button>
        <Button
          size="xs"
          variant={activeTool === 'redactArea' ? 'filled' : 'default'}
          leftSection={<SquareDashed size={14} />}
          aria-pressed={activeTool === 'redactArea'}
          onClick={() => store.set({ activeTool: 'redactArea' })}
        >
          {t('redact.manual.markArea', 'Mark area')}
        </Button>
      </Group>
      <ColorInput
        size="xs"
        label={t('redact.manual.colour', 'Redaction Color')}
        value={manualRedactColor}
        format="hex"
        onChange={(colour) => store.set({ manualRedactColor: colour })}
      />
      <ApplyWarning>
        <Button color="red" disabled={pending === 0} onClick={() => store.applyPendingMarks()}>
          {pending > 0
            ? t('redact.manual.applyCount', 'Apply Redactions ({{count}})', { count: pending })
            : t('redact.manual.apply', 'Apply Redactions')}
        </Button>
      </ApplyWarning>
      <Button
        variant="default"
        disabled={(pending === 0 && applied === 0 && !store.isDirty) || isSaving}
        loading={isSaving}
        onClick={() => void viewer.applyChanges().catch(() => undefined)}
      >
        {t('redact.manual.save', 'Save Changes')}
      </Button>
    </Stack>
  );
}
