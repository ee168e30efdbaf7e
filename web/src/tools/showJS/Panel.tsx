import { useCallback, useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { failureText } from '../../server/replyFailureText';
import { showToast } from '../../ui/toasts/toastStore';
import { createToolFlow } from '../framework/createToolFlow';
import { useToolState } from '../framework/useToolState';
import { useViewScopedFiles } from '../framework/useViewScopedFiles';
import { isEndpointEnabled } from '../registry/endpointAvailability';
import { BlobUrls, downloadUrl } from '../../lib/downloadFile';
import { useToolWorkbenchView } from '../shared/useToolWorkbenchView';
import { extractJavaScript } from './extractJavaScript';
import JavaScriptWorkbench, { type JavaScriptViewData } from './JavaScriptWorkbench';

/** Show JavaScript: the document's scripts as a ".js" file, shown as highlighted text. */
export default function ShowJSPanel() {
  const { t } = useTranslation();
  const files = useViewScopedFiles();
  const { state, actions } = useToolState();
  const [script, setScript] = useState<string | null>(null);
  const [enabled, setEnabled] = useState<boolean | null>(null);
  const urls = useMemo(() => new BlobUrls(), []);
  useEffect(() => () => urls.revokeAll(), [urls]);
  useEffect(() => {
    void isEndpointEnabled('show-javascript').then(setEnabled);
  }, []);
  const clear = useCallback(() => {
    urls.revokeAll();
    setScript(null);
    actions.resetResults();
  }, [urls, actions]);
  const filesKey = files.map((file) => file.fileId).join(',');
  useEffect(() => clear(), [filesKey, clear]);

  const viewData = useMemo<JavaScriptViewData>(
    () => ({
      script,
      fileName: state.downloadFilename,
      download:
        state.downloadUrl && state.downloadFilename
          ? () => downloadUrl(state.downloadUrl!, state.downloadFilename!)
          : null,
    }),
    [script, state.downloadUrl, state.downloadFilename],
  );
  useToolWorkbenchView(
    'showJS',
    t('showJS.workbench', 'JavaScript'),
    JavaScriptWorkbench,
    viewData,
    script === null ? null : state.downloadUrl,
  );

  const run = async () => {
    const file = files[0];
    clear();
    if (!file) {
      actions.setError(t('noFileSelected', 'No file loaded'));
      return;
    }
    actions.patch({ isLoading: true, status: t('showJS.extracting', 'Extracting JavaScript...') });
    try {
      const { text, output } = await extractJavaScript(file);
      setScript(text);
      actions.patch({
        files: [output],
        downloadUrl: urls.create(output),
        downloadFilename: output.name,
        status: t('showJS.extracted', 'JavaScript extracted'),
      });
    } catch (error) {
      actions.setError(await failureText(error, t('showJS.failed', 'Failed to extract JavaScript')));
    } finally {
      actions.setLoading(false);
    }
  };

  return createToolFlow({
    files: { selectedFiles: files.slice(0, 1), isCollapsed: script !== null },
    steps: [],
    executeButton: {
      text: t('showJS.submit', 'Show JavaScript'),
      loadingText: t('showJS.extracting', 'Extracting JavaScript...'),
      onClick: run,
      endpointEnabled: enabled,
      testId: 'showJS-submit',
    },
    review: {
      isVisible: script !== null,
      operation: { ...state, clearError: actions.clearError },
      title: t('showJS.results.title', 'JavaScript'),
      // Reading the scripts changed no file, so there is nothing to take back.
      onUndo: () => showToast({ alertType: 'neutral', title: t('showJS.nothingToUndo', 'Nothing to undo') }),
    },
  });
}
