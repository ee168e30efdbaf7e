import { Paper, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { useViewScopedFiles } from '../framework/useViewScopedFiles';
import { SettingsToolPanel, useSettingsTool, type SettingsRun } from '../shared/SettingsToolPanel';
import { addStampOperationConfig } from './operation';
import { ADD_STAMP_ENDPOINT_KEY, type AddStampParameters } from './parameters';
import { StampContentSettings, StampFormatSettings, StampPlacementSettings } from './Settings';
import { StampImagePreview } from './StampImagePreview';
import { previewStampText } from './stampVariables';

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
  const { t } = useTranslation();
  const run: SettingsRun<AddStampParameters> = {
    toolName: 'addStamp',
    config: addStampOperationConfig,
    endpointName: ADD_STAMP_ENDPOINT_KEY,
    failureText: t('addStamp.error.failed', 'An error occurred while adding stamp to the PDF.'),
  };
  const base = useSettingsTool(run, props);
  return (
    <SettingsToolPanel
      {...run}
      panelProps={props}
      base={base}
      steps={[
        { id: 'content', title: t('addStamp.steps.content', 'Stamp'), Settings: StampContentSettings },
        { id: 'position', title: t('addStamp.steps.position', 'Position'), Settings: StampPlacementSettings },
        { id: 'format', title: t('addStamp.steps.formatting', 'Formatting'), Settings: StampFormatSettings },
      ]}
      texts={{
        submit: t('addStamp.submit', 'Add Stamp'),
        results: t('addStamp.results.title', 'Stamped PDF'),
      }}
      preview={
        base.params.parameters.stampType === 'image' ? (
          <StampImagePreview
            parameters={base.params.parameters}
            file={base.selectedFiles[0] ?? null}
            onParameterChange={base.params.updateParameter}
          />
        ) : (
          <StampTextPreview parameters={base.params.parameters} />
        )
      }
    />
  );
}
