import type { Command } from '../commands/command';
import type { PlanContext } from '../plans/planContext';
import { editorStore } from '../store/storeInstance';

/** Dispatches a selection action's command, when it made one. */
export function dispatchCommand(command: Command | null): boolean {
  return command ? editorStore().dispatch(command) : false;
}

/** Builds a command that needs the writer; nothing happens without a document. */
export function withContext(build: (context: PlanContext) => Command | null): boolean {
  const context = editorStore().planContext();
  return context ? dispatchCommand(build(context)) : false;
}
