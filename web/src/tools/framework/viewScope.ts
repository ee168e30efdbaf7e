/**
 * The files a tool works on. Outside the viewer: the selected files; in the
 * viewer: the active file, else the selected files. Taking every workbench
 * file instead would replace files the user left unselected.
 */
export interface ViewScopeInput {
  workbench: string;
  /** The viewer's active file, when it shows one. */
  activeFileId: string | null;
  selectedFileIds: readonly string[];
  workbenchFileIds: readonly string[];
  ignoreViewerScope?: boolean;
}

export function viewScopedFileIds({
  workbench,
  activeFileId,
  selectedFileIds,
  workbenchFileIds,
  ignoreViewerScope = false,
}: ViewScopeInput): string[] {
  const present = new Set(workbenchFileIds);
  const selected = selectedFileIds.filter((id) => present.has(id));
  if (workbench === 'viewer' && !ignoreViewerScope && activeFileId !== null && present.has(activeFileId)) {
    return [activeFileId];
  }
  return selected;
}
