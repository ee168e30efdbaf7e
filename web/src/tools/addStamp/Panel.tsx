import { Paper, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../framework/toolDefinition';
import { useViewScopedFiles } from '../framework/useViewScopedFiles';
import { SettingsToolPanel, useSettingsTool, type SettingsTool } from '../toolSettings/SettingsToolPanel';
import { addStampOperationConfig, ADD_STAMP_FAILURE } from './operation';
import { ADD_STAMP_ENDPOINT_KEY, type AddStampParameters } from './parameters';
import { StampContentSettings, StampFormatSettings, StampPlacementSettings } from './Settings';
import { previewStampText } from './stampVariables';

export const addStampSettingsTool: SettingsTool<AddStampParameters> = {
  toolId: 'addStamp',
  config: addStampOperationConfig,
  endpointName: ADD_STAMP_ENDPOINT_KEY,
  failure: ['addStamp.error.failed', ADD_STAMP_FAILURE],
  steps: [
    { id: 'content', title: ['addStamp.steps.content', 'Stamp'], Settings: StampContentSettings },
    { id: 'position', title: ['addStamp.steps.position', 'Position'], Settings: StampPlacementSettings },
    { id: 'format', title: ['addStamp.steps.formatting', 'Formatting'], Settings: StampFormatSettings },
  ],
  execute: ['addStamp.submit', 'Add Stamp'],
  results: ['addStamp.results.title', 'Stamped PDF'],
};

/** The stamp text as the server will fill it in, for the first file; shown as text only. */
function StampTextPreview({ parameters }: { parameters: AddStampParameters }) {
  const { t } = useTranslation();
  const [first] = useViewScopedFiles();
  if (parameters.stampType !== 'text' || parameters.stampText.trim() === '') return null;
  return (
    <Paper withBorder p="sm" m="sm">
      <Text size="xs" c="dimmed">
        {t('addStamp.preview.note', 'Preview is approximate. Final output may vary due to PDF font metrics.')}
      </Text>
      <Text
        data-testid="stamp-preview"
        style={{ whiteSpace: 'pre-wrap', color: parameters.customColor, opacity: parameters.opacity / 100 }}
      >
        {previewStampText(parameters.stampText, first?.name ?? null, new Date())}
      </Text>
    </Paper>
  );
}

export default function AddStampPanel(props: ToolPanelProps) {
  const base = useSettingsTool(addStampSettingsTool, props);
  return (
    <SettingsToolPanel
      {...props}
      tool={addStampSettingsTool}
      base={base}
      preview={<StampTextPreview parameters={base.params.parameters} />}
    />
  );
}
