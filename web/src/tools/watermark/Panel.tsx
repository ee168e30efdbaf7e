import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { watermarkOperationConfig } from './operation';
import { WATERMARK_ENDPOINT_KEY, type WatermarkParameters } from './parameters';
import { WatermarkContentSettings, WatermarkFormatSettings, WatermarkTypeSettings } from './Settings';

const chosen = (parameters: WatermarkParameters) => parameters.watermarkType !== undefined;
const isImage = (parameters: WatermarkParameters) => parameters.watermarkType === 'image';

/** Steps by type, always numbered. */
export default function WatermarkPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="watermark"
      config={watermarkOperationConfig}
      endpointName={WATERMARK_ENDPOINT_KEY}
      failureText={t('watermark.error.failed', 'An error occurred while adding watermark to the PDF.')}
      forceStepNumbers
      steps={[
        { id: 'type', title: t('watermark.steps.type', 'Watermark Type'), Settings: WatermarkTypeSettings },
        {
          id: 'text',
          title: t('watermark.steps.text', 'Watermark Text'),
          Settings: WatermarkContentSettings,
          isVisible: (parameters) => chosen(parameters) && !isImage(parameters),
        },
        {
          id: 'image',
          title: t('watermark.steps.file', 'Watermark File'),
          Settings: WatermarkContentSettings,
          isVisible: isImage,
        },
        {
          id: 'format',
          title: t('watermark.steps.formatting', 'Formatting'),
          Settings: WatermarkFormatSettings,
          isVisible: chosen,
        },
      ]}
      texts={{
        submit: t('watermark.submit', 'Add Watermark'),
        results: t('watermark.results.title', 'Watermarked PDF'),
      }}
    />
  );
}
