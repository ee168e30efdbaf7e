import { createSeam } from '../../../frame/seams/workbenchSeams';

/**
 * The files the open tool will work on, for the workbench to mark; empty while
 * the tool shows its results or hides its Files step.
 */
export const toolFlowSelectionSeam = createSeam<readonly string[]>([]);
