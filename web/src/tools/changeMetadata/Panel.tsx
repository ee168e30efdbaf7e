import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel, useSettingsTool, type SettingsRun } from '../shared/SettingsToolPanel';
import { changeMetadataOperationConfig } from './operation';
import { CHANGE_METADATA_ENDPOINT_KEY, type ChangeMetadataParameters } from './parameters';
import { readMetadata } from './prefill';
import { CustomMetadataSettings, StandardMetadataSettings } from './Settings';

/** Fills the form from the first file once, when files arrive on an empty panel. */
export default function ChangeMetadataPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const run: SettingsRun<ChangeMetadataParameters> = {
    toolName: 'changeMetadata',
    config: changeMetadataOperationConfig,
    endpointName: CHANGE_METADATA_ENDPOINT_KEY,
    failureText: t('changeMetadata.error.failed', 'An error occurred while changing the PDF metadata.'),
  };
  const base = useSettingsTool(run, props);
  const first = base.selectedFiles[0];
  const hadFiles = useRef(false);
  const { setParameters } = base.params;
  useEffect(() => {
    const hasFiles = first !== undefined;
    const arrived = hasFiles && !hadFiles.current;
    hadFiles.current = hasFiles;
    if (!arrived) return;
    let current = true;
    readMetadata(first).then(
      (read) => current && setParameters(read),
      (error: unknown) => console.warn('Failed to extract metadata:', error),
    );
    return () => {
      current = false;
    };
  }, [first, setParameters]);
  return (
    <SettingsToolPanel
      {...run}
      panelProps={props}
      base={base}
      steps={[
        {
          id: 'standard',
          title: t('changeMetadata.steps.standard', 'Document Information'),
          Settings: StandardMetadataSettings,
        },
        {
          id: 'custom',
          title: t('changeMetadata.steps.custom', 'Custom Metadata'),
          Settings: CustomMetadataSettings,
        },
      ]}
      texts={{
        submit: t('changeMetadata.submit', 'Update Metadata'),
        results: t('changeMetadata.results.title', 'Updated PDF'),
      }}
    />
  );
}
