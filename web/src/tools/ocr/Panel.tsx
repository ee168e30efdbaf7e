import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';

import { errorMessageWithFallback } from '../../server/replyHelpers';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { ocrFailureText } from './ocrReply';
import { ocrOperationConfig } from './operation';
import { OCR_ENDPOINT_KEY } from './parameters';
import { OcrAdvancedSettings, OcrLanguageSettings, OcrModeSettings } from './Settings';

export default function OcrPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const failure = t('ocr.error.failed', 'OCR operation failed');
  const getErrorMessage = useCallback(
    (error: unknown) => ocrFailureText(error, errorMessageWithFallback(error, failure)),
    [failure],
  );
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="ocr"
      config={ocrOperationConfig}
      endpointName={OCR_ENDPOINT_KEY}
      getErrorMessage={getErrorMessage}
      steps={[
        { id: 'languages', title: t('ocr.steps.languages', 'Languages'), Settings: OcrLanguageSettings },
        { id: 'mode', title: t('ocr.steps.mode', 'OCR Mode'), Settings: OcrModeSettings },
        { id: 'advanced', title: t('ocr.steps.advanced', 'Advanced'), Settings: OcrAdvancedSettings },
      ]}
      texts={{ submit: t('ocr.submit', 'Process OCR'), results: t('ocr.results.title', 'OCR Results') }}
    />
  );
}
