import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, type SettingsTool } from '../toolSettings/SettingsToolPanel';
import { watermarkOperationConfig, WATERMARK_FAILURE } from './operation';
import { WATERMARK_ENDPOINT_KEY, type WatermarkParameters } from './parameters';
import { WatermarkContentSettings, WatermarkFormatSettings, WatermarkTypeSettings } from './Settings';

const chosen = (parameters: WatermarkParameters) => parameters.watermarkType !== undefined;
const isImage = (parameters: WatermarkParameters) => parameters.watermarkType === 'image';

export const watermarkSettingsTool: SettingsTool<WatermarkParameters> = {
  toolId: 'watermark',
  config: watermarkOperationConfig,
  endpointName: WATERMARK_ENDPOINT_KEY,
  failure: ['watermark.error.failed', WATERMARK_FAILURE],
  steps: [
    { id: 'type', title: ['watermark.steps.type', 'Watermark Type'], Settings: WatermarkTypeSettings },
    {
      id: 'text',
      title: ['watermark.steps.text', 'Watermark Text'],
      Settings: WatermarkContentSettings,
      isVisible: (parameters) => chosen(parameters) && !isImage(parameters),
    },
    {
      id: 'image',
      title: ['watermark.steps.file', 'Watermark File'],
      Settings: WatermarkContentSettings,
      isVisible: isImage,
    },
    {
      id: 'format',
      title: ['watermark.steps.formatting', 'Formatting'],
      Settings: WatermarkFormatSettings,
      isVisible: chosen,
    },
  ],
  execute: ['watermark.submit', 'Add Watermark'],
  results: ['watermark.results.title', 'Watermarked PDF'],
};

/** Steps by type, always numbered. */
export default function WatermarkPanel(props: ToolPanelProps) {
  return <SettingsToolPanel {...props} tool={watermarkSettingsTool} forceStepNumbers />;
}
