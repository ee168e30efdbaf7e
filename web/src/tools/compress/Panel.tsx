import { Alert } from '@mantine/core';
import { useRef } from 'react';
import { useTranslation } from 'react-i18next';

import { useWorkbenchFiles } from '../../files/model/hooks';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel, useSettingsTool, type SettingsRun } from '../shared/SettingsToolPanel';
import { compressNotice, countUnreduced } from './compressNotice';
import { compressOperationConfig } from './operation';
import { COMPRESS_ENDPOINT_KEY, type CompressParameters } from './parameters';
import CompressSettings from './Settings';

export default function CompressPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const run: SettingsRun<CompressParameters> = {
    toolName: 'compress',
    config: compressOperationConfig,
    endpointName: COMPRESS_ENDPOINT_KEY,
    failureText: t('compress.error.failed', 'An error occurred while compressing the PDF.'),
  };
  const base = useSettingsTool(run, props);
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
      {...run}
      panelProps={props}
      base={base}
      Settings={CompressSettings}
      texts={{
        settings: t('compress.settings', 'Settings'),
        submit: t('compress.submit', 'Compress'),
        results: t('compress.results.title', 'Compressed PDF'),
      }}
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
