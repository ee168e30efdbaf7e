import { Button, Group, Loader, Modal, ScrollArea, Stack, Text } from '@mantine/core';
import { Suspense, useEffect, useState, type ComponentType } from 'react';
import { useTranslation } from 'react-i18next';

import { overlayParameters, type Parameters } from '../../automation/params';
import type { AutomationSettingsProps } from '../../services/toolRegistry/types';

interface ConfigureDialogProps {
  toolName: string;
  form: ComponentType<AutomationSettingsProps> | null;
  defaults: Parameters;
  parameters: Parameters;
  onSave: (parameters: Parameters) => void;
  onClose: () => void;
}

/** One step's settings, edited on a copy that only "Save Configuration" keeps. */
export function ConfigureDialog({
  toolName,
  form: Form,
  defaults,
  parameters,
  onSave,
  onClose,
}: ConfigureDialogProps) {
  const { t } = useTranslation();
  const [draft, setDraft] = useState<Parameters>(() => overlayParameters(defaults, parameters));
  useEffect(() => setDraft(overlayParameters(defaults, parameters)), [defaults, parameters]);
  return (
    <Modal
      opened
      onClose={onClose}
      size="lg"
      title={t('automate.config.title', 'Configure {{toolName}}', { toolName })}
      data-testid="automation-configure"
    >
      <Stack gap="sm">
        <Text size="sm" c="dimmed">
          {t(
            'automate.config.description',
            'Configure the settings for this tool. These settings will be applied when the automation runs.',
          )}
        </Text>
        <ScrollArea.Autosize mah="60vh">
          {Form ? (
            <Suspense fallback={<Loader size="sm" />}>
              <Form
                parameters={draft}
                onParameterChange={(key, value) =>
                  setDraft((current) => overlayParameters(current, { [key]: value }))
                }
              />
            </Suspense>
          ) : (
            <Text size="sm">
              {t('automate.config.noSettings', 'This tool does not have configurable settings.')}
            </Text>
          )}
        </ScrollArea.Autosize>
        <Group justify="flex-end">
          <Button variant="default" onClick={onClose}>
            {t('automate.config.cancel', 'Cancel')}
          </Button>
          <Button onClick={() => onSave(draft)} data-testid="automation-configure-save">
            {t('automate.config.save', 'Save Configuration')}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}
