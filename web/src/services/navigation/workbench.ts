export type BaseWorkbench = 'viewer' | 'pageEditor' | 'fileEditor' | 'myFiles' | 'signing';
export type CustomWorkbench = `custom:${string}`;
export type WorkbenchType = BaseWorkbench | CustomWorkbench;

export const DEFAULT_WORKBENCH: BaseWorkbench = 'viewer';
/** Where a tool opens when it names no workbench of its own. */
export const DEFAULT_TOOL_WORKBENCH: BaseWorkbench = 'fileEditor';

export function isCustomWorkbench(workbench: string): workbench is CustomWorkbench {
  return workbench.startsWith('custom:');
}
