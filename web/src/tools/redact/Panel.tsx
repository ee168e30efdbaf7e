import { SegmentedControl, Tooltip } from '@mantine/core';
import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';

import { useFrameFiles } from '../../services/seams/frameFiles';
import { createToolFlow } from '../framework/createToolFlow';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { INITIAL_TOOL_STATE } from '../framework/useToolState';
import { SettingsToolPanel, useSettingsTool, type SettingsRun } from '../shared/SettingsToolPanel';
import { ManualRedaction } from './ManualRedaction';
import { useManualRequest } from './manualEntry';
import { redactOperationConfig } from './operation';
import type { RedactMode, RedactParameters } from './parameters';
import { RedactAdvancedSettings, RedactWordsSettings } from './Settings';

const NO_RUN = { ...INITIAL_TOOL_STATE, clearError: () => undefined };
const AUTO_REDACT_ENDPOINT_KEY = '/api/v1/security/auto-redact';

function ModeChooser({
  mode,
  noFiles,
  onChange,
}: {
  mode: RedactMode;
  noFiles: boolean;
  onChange: (mode: RedactMode) => void;
}) {
  const { t } = useTranslation();
  const automatic = t('redact.mode.automatic', 'Automatic');
  return (
    <SegmentedControl
      fullWidth
      disabled={noFiles}
      value={mode}
      data-testid="redact-mode"
      data={[
        {
          value: 'automatic',
          label: noFiles ? (
            <Tooltip label={t('redact.mode.needsFiles', 'Upload files to use automatic redaction')}>
              <span>{automatic}</span>
            </Tooltip>
          ) : (
            automatic
          ),
        },
        { value: 'manual', label: t('redact.mode.manual', 'Manual') },
      ]}
      onChange={(value) => onChange(value as RedactMode)}
    />
  );
}

/** Redact: words found and blacked out by the server, or marks made by hand on the viewer's pages. */
export default function RedactPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const { files } = useFrameFiles();
  const run: SettingsRun<RedactParameters> = {
    toolName: 'redact',
    config: redactOperationConfig,
    // Manual marks never reach the server, so only the automatic mode asks about it.
    endpointName: (parameters) => (parameters.mode === 'automatic' ? AUTO_REDACT_ENDPOINT_KEY : ''),
    failureText: t('redact.error.failed', 'An error occurred while redacting the PDF.'),
  };
  const base = useSettingsTool(run, props);
  const { parameters, updateParameter } = base.params;
  useManualRequest(useCallback(() => updateParameter('mode', 'manual'), [updateParameter]));
  const chooser = (
    <ModeChooser
      mode={parameters.mode}
      noFiles={files.length === 0}
      onChange={(mode) => updateParameter('mode', mode)}
    />
  );
  const modeTitle = t('redact.mode.title', 'Redaction Method');

  if (parameters.mode === 'manual') {
    return createToolFlow({
      files: { selectedFiles: [], isVisible: false },
      steps: [
        { title: modeTitle, content: chooser },
        { title: t('redact.manual.step', 'Manual redaction'), content: <ManualRedaction /> },
      ],
      review: { isVisible: false, operation: NO_RUN },
    });
  }
  return (
    <SettingsToolPanel
      {...run}
      panelProps={props}
      base={base}
      leadingSteps={() => [{ title: modeTitle, content: chooser }]}
      steps={[
        { id: 'words', title: t('redact.auto.wordsStep', 'Words to Redact'), Settings: RedactWordsSettings },
        {
          id: 'advanced',
          title: t('redact.auto.advancedStep', 'Advanced settings'),
          Settings: RedactAdvancedSettings,
        },
      ]}
      texts={{
        submit: t('redact.submit', 'Redact'),
        results: t('redact.results.title', 'Redacted PDF'),
      }}
    />
  );
}
