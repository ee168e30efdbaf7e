// The redact panel starts in automatic mode; the viewer's text menu and its Redact button
// open it in manual mode instead. The ask waits here until the panel (open already or
// opening) takes it.
import { useCallback, useEffect, useSyncExternalStore } from 'react';

import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';

let asked = false;
const listeners = new Set<() => void>();

export function requestManualRedaction(): void {
  asked = true;
  listeners.forEach((listener) => listener());
}

/** Answers whether manual mode was asked for, and forgets the ask. */
export function takeManualRequest(): boolean {
  const was = asked;
  asked = false;
  return was;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Calls `onAsked` whenever manual mode is asked for while the caller is mounted, or was before it. */
export function useManualRequest(onAsked: () => void): void {
  const pending = useSyncExternalStore(subscribe, () => asked);
  useEffect(() => {
    if (pending && takeManualRequest()) onAsked();
  }, [pending, onAsked]);
}

/**
 * Opens the redact tool in manual mode. From another tool's panel the switch skips the
 * unsaved-changes question: callers either asked it already or have just added marks
 * that the redact tool keeps and saves (the question's save would apply them unseen,
 * its discard drop them).
 */
export function useEnterManualRedaction(): () => void {
  const { selectedTool } = useNavigationState();
  const { setSelectedTool } = useNavigationActions();
  const { handleToolSelect } = useToolWorkflowActions();
  return useCallback(() => {
    requestManualRedaction();
    if (selectedTool) setSelectedTool('redact');
    else handleToolSelect('redact');
  }, [selectedTool, setSelectedTool, handleToolSelect]);
}
