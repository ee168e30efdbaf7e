// Which portfolio files have already opened their file list by themselves. It lives beside
// the viewer rather than in it: switching workbenches or tools unmounts the viewer, and a
// list the user closed must not open again when they come back.

export class AutoOpenedFiles {
  private readonly opened = new Set<string>();

  /** True only the first time a file asks, so its list opens by itself once. */
  claim(fileId: string): boolean {
    if (this.opened.has(fileId)) return false;
    this.opened.add(fileId);
    return true;
  }

  has(fileId: string): boolean {
    return this.opened.has(fileId);
  }

  /** Forgets the files that left the workspace, so one that comes back opens once more. */
  keepOnly(workspaceIds: readonly string[]): void {
    const present = new Set(workspaceIds);
    for (const id of [...this.opened]) if (!present.has(id)) this.opened.delete(id);
  }
}

export const autoOpenedPortfolios = new AutoOpenedFiles();
