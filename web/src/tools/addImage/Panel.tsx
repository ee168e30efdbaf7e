import { createStampTool } from '../../signatures/createStampTool';

export default createStampTool({
  toolId: 'addImage',
  allowedSignatureSources: ['image'],
  defaultType: 'image',
  enableApplyAction: true,
  enableSharedSigning: false,
  settingsPanel: 'stamp',
});
