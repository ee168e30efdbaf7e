import { createStampTool } from '../../signatures/createStampTool';

export default createStampTool({
  toolId: 'sign',
  allowedSignatureSources: ['canvas', 'image', 'text', 'saved'],
  defaultType: 'canvas',
  enableApplyAction: true,
  enableSharedSigning: true,
  settingsPanel: 'wallet',
});
