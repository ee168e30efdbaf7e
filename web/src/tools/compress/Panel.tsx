import { Alert } from '@mantine/core';
import { useRef } from 'react';

import { useWorkbenchFiles } from '../../files/model/hooks';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, useSettingsTool, type SettingsTool } from '../toolSettings/SettingsToolPanel';
import { compressNotice, countUnreduced } from './compressNotice';
import { compressOperationConfig, COMPRESS_FAILURE } from './operation';
import { COMPRESS_ENDPOINT_KEY, type CompressParameters } from './parameters';
import CompressSettings from './Settings';

export const compressSettingsTool: SettingsTool<CompressParameters> = {
  toolId: 'compress',
  config: compressOperationConfig,
  endpointName: COMPRESS_ENDPOINT_KEY,
  failure: ['compress.error.failed', COMPRESS_FAILURE],
  steps: [{ id: 'settings', title: ['compress.settings', 'Settings'], Settings: CompressSettings }],
  execute: ['compress.submit', 'Compress'],
  results: ['compress.results.title', 'Compressed PDF'],
};

export default function CompressPanel(props: ToolPanelProps) {
  const base = useSettingsTool(compressSettingsTool, props);
  const workbench = useWorkbenchFiles();

  // The inputs' sizes, remembered as a run starts, tell which outputs did not shrink.
  const sizes = useRef(new Map<string, number>());
  const wasLoading = useRef(false);
  const { isLoading, files, outputFileIds } = base.operation;
  if (isLoading && !wasLoading.current) {
    sizes.current = new Map(base.selectedFiles.map((file) => [file.fileId, file.size]));
  }
  wasLoading.current = isLoading;

  const outputs = files.map((file, index) => {
    const id = outputFileIds?.[index];
    const parent = id ? workbench.find((stub) => stub.id === id)?.parentFileId : undefined;
    return { size: file.size, parentId: parent ?? null };
  });
  const notice =
    files.length > 0
      ? compressNotice(base.params.parameters, countUnreduced(sizes.current, outputs), files.length)
      : null;
  return (
    <SettingsToolPanel
      {...props}
      tool={compressSettingsTool}
      base={base}
      notice={
        notice && (
          <Alert color="yellow" m="sm" data-testid="compress-notice">
            {notice}
          </Alert>
        )
      }
    />
  );
}
