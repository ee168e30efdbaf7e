import { Divider, Stack, Text } from '@mantine/core';
import { Plus } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { stepOperation } from '../../automation/lookup';
import { suggestedAutomations, type SuggestedAutomation } from '../../automation/suggested';
import type { AutomationRecord, AutomationRegistry } from '../../automation/types';
import { AutomationEntry } from './AutomationEntry';
import { iconForKey, iconForName } from './automationIcons';
import { stepToolName } from './toolNames';

interface SelectionViewProps {
  registry: AutomationRegistry;
  automations: readonly AutomationRecord[];
  onCreate: () => void;
  onImport: () => void;
  onRun: (automation: AutomationRecord | SuggestedAutomation) => void;
  onEdit: (automation: AutomationRecord) => void;
  onExport: (automation: AutomationRecord) => void;
  onExportFolderScan: (automation: AutomationRecord) => void;
  onDelete: (automation: AutomationRecord) => void;
  onCopy: (automation: SuggestedAutomation) => void;
}

/** The saved automations with "Create New Automation" first, then the suggested ones. */
export function SelectionView(props: SelectionViewProps) {
  const { t } = useTranslation();
  const chainOf = (automation: AutomationRecord | SuggestedAutomation) =>
    automation.operations.map((step) => stepToolName(props.registry, stepOperation(step)));
  return (
    <Stack gap={4} data-testid="automation-selection">
      <Text size="xs" fw={700} c="dimmed" tt="uppercase">
        {t('automate.selection.saved.title', 'Saved')}
      </Text>
      <AutomationEntry
        title={t('automate.selection.createNew.title', 'Create New Automation')}
        icon={Plus}
        chain={[]}
        onClick={props.onCreate}
        testId="automation-create"
        menu={[
          {
            label: t('automate.import.menu', 'Import'),
            onClick: props.onImport,
            testId: 'automation-import',
          },
        ]}
      />
      {props.automations.map((automation) => (
        <AutomationEntry
          key={automation.id}
          title={automation.name}
          description={automation.description}
          icon={iconForKey(automation.icon)}
          chain={chainOf(automation)}
          onClick={() => props.onRun(automation)}
          testId="automation-saved"
          menu={[
            {
              label: t('automate.menu.edit', 'Edit'),
              onClick: () => props.onEdit(automation),
              testId: 'automation-edit',
            },
            {
              label: t('automate.export.automate', 'Export'),
              onClick: () => props.onExport(automation),
              testId: 'automation-export',
            },
            {
              label: t('automate.export.folderScan', 'Export for Folder Scanning'),
              onClick: () => props.onExportFolderScan(automation),
              testId: 'automation-export-folder',
            },
            {
              label: t('automate.menu.delete', 'Delete'),
              onClick: () => props.onDelete(automation),
              testId: 'automation-delete',
              color: 'red',
            },
          ]}
        />
      ))}
      <Divider my="xs" />
      <Text size="xs" fw={700} c="dimmed" tt="uppercase">
        {t('automate.selection.suggested.title', 'Suggested')}
      </Text>
      {suggestedAutomations().map((automation) => (
        <AutomationEntry
          key={automation.id}
          title={automation.name}
          description={automation.description}
          icon={iconForName(automation.icon)}
          chain={chainOf(automation)}
          onClick={() => props.onRun(automation)}
          testId="automation-suggested"
          menu={[
            {
              label: t('automate.copyToSaved', 'Copy to Saved'),
              onClick: () => props.onCopy(automation),
              testId: 'automation-copy',
            },
          ]}
        />
      ))}
    </Stack>
  );
}
