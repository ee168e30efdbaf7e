import { errorMessageWithFallback } from '../../server/replyHelpers';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, type SettingsTool } from '../toolSettings/SettingsToolPanel';
import { ocrFailureText, OCR_FAILURE_FALLBACK } from './ocrReply';
import { ocrOperationConfig } from './operation';
import { OCR_ENDPOINT_KEY, type OcrParameters } from './parameters';
import { OcrAdvancedSettings, OcrLanguageSettings, OcrModeSettings } from './Settings';

export const ocrSettingsTool: SettingsTool<OcrParameters> = {
  toolId: 'ocr',
  config: ocrOperationConfig,
  endpointName: OCR_ENDPOINT_KEY,
  failure: ['ocr.error.failed', OCR_FAILURE_FALLBACK],
  getErrorMessage: (error) => ocrFailureText(error, errorMessageWithFallback(error, OCR_FAILURE_FALLBACK)),
  steps: [
    { id: 'languages', title: ['ocr.steps.languages', 'Languages'], Settings: OcrLanguageSettings },
    { id: 'mode', title: ['ocr.steps.mode', 'OCR Mode'], Settings: OcrModeSettings },
    { id: 'advanced', title: ['ocr.steps.advanced', 'Advanced'], Settings: OcrAdvancedSettings },
  ],
  execute: ['ocr.submit', 'Process OCR'],
  results: ['ocr.results.title', 'OCR Results'],
};

export default function OcrPanel(props: ToolPanelProps) {
  return <SettingsToolPanel {...props} tool={ocrSettingsTool} />;
}
