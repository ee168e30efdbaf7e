export { OpenFileRestore } from './OpenFileRestore';
export { isRestoringOpenFiles, subscribeRestoringOpenFiles } from './restoringFlag';
export { defaultWorkbenchBridge, WorkbenchBridgeContext, type WorkbenchBridge } from './WorkbenchBridge';
