import { createStampTool } from '../../signatures/createStampTool';

export default createStampTool({
  toolId: 'addText',
  allowedSignatureSources: ['text'],
  defaultType: 'text',
  enableApplyAction: true,
  enableSharedSigning: false,
  settingsPanel: 'stamp',
});
