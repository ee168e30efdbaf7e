import { createSeam } from '../../lib/createSeam';

/**
 * The files the open tool will work on, for the workbench to mark the others "Not
 * included in this tool run"; null while no tool panel offers a run (none is open,
 * or it shows its results or hides its Files step).
 */
export const toolFlowSelectionSeam = createSeam<readonly string[] | null>(null);

/** Whether the open tool's run leaves out a workbench file. */
export function isLeftOutOfRun(scope: readonly string[] | null, fileId: string): boolean {
  return scope !== null && !scope.includes(fileId);
}
