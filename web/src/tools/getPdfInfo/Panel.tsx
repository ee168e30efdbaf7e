import { Button } from '@mantine/core';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useViewScopedFileStubs, useViewScopedFiles } from '../framework/useViewScopedFiles';
import { createToolFlow } from '../framework/createToolFlow';
import { useToolState } from '../framework/useToolState';
import { BlobUrls } from '../../lib/downloadFile';
import { isEndpointEnabled } from '../registry/endpointAvailability';
import { INFO_CANCELLED, reportJsonFile, runInfoReport, type InfoResult } from './infoReport';
import { InfoReportView } from './InfoReportView';

/** Get ALL Info: its own per-file loop, a report per file and "response.json" of the replies. */
export default function GetPdfInfoPanel() {
  const { t } = useTranslation();
  const files = useViewScopedFiles();
  const stubs = useViewScopedFileStubs();
  const { state, actions } = useToolState();
  const [results, setResults] = useState<InfoResult[]>([]);
  const [enabled, setEnabled] = useState<boolean | null>(null);
  const cancelled = useRef(false);
  const urls = useMemo(() => new BlobUrls(), []);
  useEffect(() => () => urls.revokeAll(), [urls]);
  useEffect(() => {
    void isEndpointEnabled('get-info-on-pdf').then(setEnabled);
  }, []);

  const clear = useCallback(() => {
    urls.revokeAll();
    setResults([]);
    actions.resetResults();
  }, [urls, actions]);

  const filesKey = files.map((file) => file.fileId).join(',');
  useEffect(() => clear(), [filesKey, clear]);

  const run = async () => {
    clear();
    if (files.length === 0) {
      actions.setError(t('noFileSelected', 'No file loaded'));
      return;
    }
    cancelled.current = false;
    actions.patch({ isLoading: true, errorMessage: null });
    try {
      const outcome = await runInfoReport(
        files.map((file) => ({
          fileId: file.fileId,
          file,
          thumbnailUrl: stubs.find((stub) => stub.id === file.fileId)?.thumbnailUrl,
        })),
        {
          onStatus: actions.setStatus,
          onResult: (result) => setResults((now) => [...now, result]),
          isCancelled: () => cancelled.current,
        },
      );
      if (outcome.cancelled) {
        actions.setStatus(INFO_CANCELLED);
        return;
      }
      const json = reportJsonFile(outcome.results);
      if (json) actions.patch({ files: [json], downloadUrl: urls.create(json), downloadFilename: json.name });
      if (outcome.results.some((result) => result.error !== null)) {
        actions.setError(t('getPdfInfo.someFailed', 'Some files could not be processed.'));
      }
    } catch (error) {
      console.error('[getPdfInfo]', error);
      actions.setError(t('getPdfInfo.unexpected', 'Unexpected error during extraction.'));
    } finally {
      actions.setLoading(false);
    }
  };

  return createToolFlow({
    files: { selectedFiles: files, isCollapsed: results.length > 0 },
    steps: [],
    executeButton: {
      text: t('getPdfInfo.submit', 'Get Info'),
      loadingText: t('getPdfInfo.extracting', 'Extracting information...'),
      onClick: run,
      endpointEnabled: enabled,
      testId: 'getPdfInfo-submit',
    },
    belowExecuteButton: state.isLoading && (
      <Button variant="subtle" color="red" mx="sm" onClick={() => (cancelled.current = true)}>
        {t('cancel', 'Cancel')}
      </Button>
    ),
    review: {
      isVisible: results.length > 0 && !state.isLoading,
      operation: { ...state, clearError: actions.clearError },
      title: t('getPdfInfo.results.title', 'Information'),
      notice: <InfoReportView results={results} />,
      onUndo: clear,
    },
  });
}
