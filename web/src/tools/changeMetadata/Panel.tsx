import { useEffect, useRef } from 'react';

import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, useSettingsTool, type SettingsTool } from '../toolSettings/SettingsToolPanel';
import { changeMetadataOperationConfig, CHANGE_METADATA_FAILURE } from './operation';
import { CHANGE_METADATA_ENDPOINT_KEY, type ChangeMetadataParameters } from './parameters';
import { readMetadata } from './prefill';
import { CustomMetadataSettings, StandardMetadataSettings } from './Settings';

export const changeMetadataSettingsTool: SettingsTool<ChangeMetadataParameters> = {
  toolId: 'changeMetadata',
  config: changeMetadataOperationConfig,
  endpointName: CHANGE_METADATA_ENDPOINT_KEY,
  failure: ['changeMetadata.error.failed', CHANGE_METADATA_FAILURE],
  steps: [
    {
      id: 'standard',
      title: ['changeMetadata.steps.standard', 'Document Information'],
      Settings: StandardMetadataSettings,
    },
    {
      id: 'custom',
      title: ['changeMetadata.steps.custom', 'Custom Metadata'],
      Settings: CustomMetadataSettings,
    },
  ],
  execute: ['changeMetadata.submit', 'Update Metadata'],
  results: ['changeMetadata.results.title', 'Updated PDF'],
};

/** Fills the form from the first file once, when files arrive on an empty panel. */
export default function ChangeMetadataPanel(props: ToolPanelProps) {
  const base = useSettingsTool(changeMetadataSettingsTool, props);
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
  return <SettingsToolPanel {...props} tool={changeMetadataSettingsTool} base={base} />;
}
