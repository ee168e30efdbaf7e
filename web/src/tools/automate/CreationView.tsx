import { ActionIcon, Button, Group, Stack, Text, TextInput, Textarea, Tooltip } from '@mantine/core';
import { Plus, Settings, Trash2 } from 'lucide-react';
import { Fragment, useMemo, useState, type ComponentType } from 'react';
import { useTranslation } from 'react-i18next';

import { toolOf } from '../../automation/lookup';
import { plainParameters, type Parameters } from '../../automation/params';
import type { AutomationRecord, AutomationRegistry, NewAutomation } from '../../automation/types';
import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import { DEFAULT_ICON_KEY } from './automationIcons';
import { ConfigureDialog } from './ConfigureDialog';
import {
  MIN_STEPS,
  canSaveChain,
  chainOf,
  chooseTool,
  configureStep,
  emptyStep,
  newChainSteps,
  removeStep,
  stepsFromRecord,
  type EditorStep,
} from './editorSteps';
import { IconPicker } from './IconPicker';
import { ToolChooser } from './ToolChooser';

interface CreationViewProps {
  /** Every tool, to read defaults and forms from. */
  registry: AutomationRegistry;
  /** The tools a step may choose. */
  chooserRegistry: AutomationRegistry;
  existing: AutomationRecord | null;
  onSave: (values: { name: string; description: string; icon: string; steps: EditorStep[] }) => Promise<void>;
  onExport: (chain: NewAutomation) => void;
  onExportFolderScan: (chain: NewAutomation) => void;
}

/** Making or changing a chain: its name, icon, description and steps. */
export function CreationView({
  registry,
  chooserRegistry,
  existing,
  onSave,
  onExport,
  onExportFolderScan,
}: CreationViewProps) {
  const { t } = useTranslation();
  const [name, setName] = useState(existing?.name ?? '');
  const [description, setDescription] = useState(existing?.description ?? '');
  const [icon, setIcon] = useState(existing?.icon ?? DEFAULT_ICON_KEY);
  const [steps, setSteps] = useState<EditorStep[]>(() =>
    existing ? stepsFromRecord(registry, existing.operations) : newChainSteps(),
  );
  const [configuring, setConfiguring] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const ready = canSaveChain(name, steps);
  const values = { name, description, icon, steps };
  const replace = (updated: EditorStep) =>
    setSteps((all) => all.map((step) => (step.id === updated.id ? updated : step)));
  const configuringStep = steps.find((step) => step.id === configuring) ?? null;
  const configTool = configuringStep ? toolOf(registry, configuringStep.operation) : undefined;
  const configDefaults = useMemo(
    () =>
      plainParameters(
        (configTool?.operationConfig as { defaultParameters?: unknown } | null | undefined)
          ?.defaultParameters,
      ),
    [configTool],
  );

  const save = async () => {
    setSaving(true);
    try {
      await onSave(values);
    } finally {
      setSaving(false);
    }
  };

  return (
    <Stack gap="sm" data-testid="automation-creation">
      <Text size="sm" c="dimmed">
        {t(
          'automate.creation.intro',
          'Automations run tools sequentially. To get started, add tools in the order you want them to run.',
        )}
      </Text>
      <TextInput
        required
        label={t('automate.creation.name.label', 'Automation Name')}
        placeholder={t('automate.creation.name.placeholder', 'My Automation')}
        value={name}
        onChange={(event) => setName(event.currentTarget.value)}
        data-testid="automation-name"
      />
      <IconPicker value={icon} onChange={setIcon} />
      <Textarea
        label={t('automate.creation.description.label', 'Description')}
        placeholder={t('automate.creation.description.placeholder', 'Describe what this automation does...')}
        rows={3}
        value={description}
        onChange={(event) => setDescription(event.currentTarget.value)}
      />
      <Text size="sm" fw={500}>
        {t('automate.creation.tools.selected', 'Selected Tools')} ({steps.length})
      </Text>
      <Stack gap={4}>
        {steps.map((step, index) => (
          <Fragment key={step.id}>
            {index > 0 && (
              <Text ta="center" size="sm" c="dimmed" aria-hidden>
                ↓
              </Text>
            )}
            <Stack gap={2} data-testid="automation-step" data-operation={step.operation}>
              <Group gap={4} wrap="nowrap">
                <Text size="xs" c="dimmed" w={18}>
                  {index + 1}
                </Text>
                <ToolChooser
                  registry={chooserRegistry}
                  currentName={step.name}
                  hasTool={step.operation !== ''}
                  onChoose={(id) => replace(chooseTool(registry, step, id))}
                />
                {step.operation !== '' && (
                  <Tooltip label={t('automate.creation.tools.configure', 'Configure tool')}>
                    <ActionIcon
                      variant="subtle"
                      aria-label={t('automate.creation.tools.configure', 'Configure tool')}
                      onClick={() => setConfiguring(step.id)}
                      data-testid="automation-step-configure"
                    >
                      <Settings size={16} />
                    </ActionIcon>
                  </Tooltip>
                )}
                {index >= MIN_STEPS && (
                  <Tooltip label={t('automate.creation.tools.remove', 'Remove tool')}>
                    <ActionIcon
                      variant="subtle"
                      color="red"
                      aria-label={t('automate.creation.tools.remove', 'Remove tool')}
                      onClick={() => setSteps((all) => removeStep(all, step.id))}
                      data-testid="automation-step-remove"
                    >
                      <Trash2 size={16} />
                    </ActionIcon>
                  </Tooltip>
                )}
              </Group>
              {step.operation !== '' && !step.configured && (
                <Text size="xs" c="orange" pl={22} data-testid="automation-step-unconfigured">
                  {t('automate.creation.tools.notConfigured', '! Not Configured')}
                </Text>
              )}
            </Stack>
          </Fragment>
        ))}
      </Stack>
      <Button
        variant="subtle"
        leftSection={<Plus size={16} />}
        onClick={() => setSteps((all) => [...all, emptyStep()])}
        data-testid="automation-add-step"
      >
        {t('automate.creation.tools.addTool', 'Add Tool')}
      </Button>
      <Button onClick={() => void save()} disabled={!ready} loading={saving} data-testid="automation-save">
        {t('automate.creation.save', 'Save Automation')}
      </Button>
      <Group grow gap="xs">
        <Button
          variant="default"
          disabled={!ready}
          onClick={() => onExport(chainOf(values))}
          data-testid="automation-editor-export"
        >
          {t('automate.export.automate', 'Export')}
        </Button>
        <Button
          variant="default"
          disabled={!ready}
          onClick={() => onExportFolderScan(chainOf(values))}
          data-testid="automation-editor-export-folder"
        >
          {t('automate.export.folderScan', 'Export for Folder Scanning')}
        </Button>
      </Group>
      {configuringStep && (
        <ConfigureDialog
          toolName={configuringStep.name}
          form={(configTool?.automationSettings ?? null) as ComponentType<AutomationSettingsProps> | null}
          defaults={configDefaults}
          parameters={configuringStep.parameters}
          onClose={() => setConfiguring(null)}
          onSave={(parameters: Parameters) => {
            replace(configureStep(registry, configuringStep, parameters));
            setConfiguring(null);
          }}
        />
      )}
    </Stack>
  );
}
