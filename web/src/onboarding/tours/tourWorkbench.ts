import type { TarnwellFileStub } from '../../files/model/types';

/** What a tour needs of the workbench and the browser store to borrow them and give them back. */
export interface TourWorkbench {
  workbenchStubs(): TarnwellFileStub[];
  selectedIds(): string[];
  /** Empties the workbench only; the store keeps every file. */
  clear(): void;
  /** Takes files out of the workbench without touching the store. */
  remove(ids: string[]): Promise<void>;
  addStubs(stubs: TarnwellFileStub[]): Promise<unknown>;
  select(ids: string[]): void;
  storedStubs(): Promise<TarnwellFileStub[]>;
  deleteStored(ids: string[]): Promise<void>;
}

export interface SavedWorkbench {
  stubs: TarnwellFileStub[];
  selected: string[];
}

export function saveAndClearWorkbench(workbench: TourWorkbench): SavedWorkbench {
  const saved = { stubs: workbench.workbenchStubs(), selected: workbench.selectedIds() };
  workbench.clear();
  return saved;
}

/**
 * The tour's own files and every file made from them alone: their versions and the tool
 * outputs of tour files only. A file made with a file of the user's (a merge of the sample
 * with their own document) is the user's, and so are its later versions.
 */
export function descendantsOf(stubs: readonly TarnwellFileStub[], roots: ReadonlySet<string>): Set<string> {
  const found = new Set(roots);
  const madeByTour = (stub: TarnwellFileStub) => {
    const sources = stub.sourceFileIds ?? [];
    if (sources.length > 0) return sources.every((id) => found.has(id));
    return [stub.originalFileId, stub.parentFileId].some((id) => id !== undefined && found.has(id));
  };
  let grew = true;
  while (grew) {
    grew = false;
    for (const stub of stubs) {
      if (found.has(stub.id) || !madeByTour(stub)) continue;
      found.add(stub.id);
      grew = true;
    }
  }
  return found;
}

/**
 * Gives the workbench back as the tour found it: the tour's files leave the workbench and the
 * store, the saved files return with their ids and versions, and files the user added meanwhile stay.
 */
export async function restoreWorkbench(
  workbench: TourWorkbench,
  saved: SavedWorkbench,
  tourRoots: ReadonlySet<string>,
): Promise<void> {
  const stored = await workbench.storedStubs().catch((error: unknown) => {
    console.error('[Tour] reading the stored files failed:', error);
    return [] as TarnwellFileStub[];
  });
  const open = workbench.workbenchStubs();
  const tourFiles = descendantsOf([...stored, ...open], tourRoots);
  const openTourFiles = open.filter((stub) => tourFiles.has(stub.id)).map((stub) => stub.id);
  if (openTourFiles.length > 0) await workbench.remove(openTourFiles);
  const storedTourFiles = stored.filter((stub) => tourFiles.has(stub.id)).map((stub) => stub.id);
  if (storedTourFiles.length > 0) await workbench.deleteStored(storedTourFiles);
  const keptSelection = workbench.selectedIds().filter((id) => !tourFiles.has(id));
  await workbench.addStubs(saved.stubs);
  workbench.select([...new Set([...saved.selected, ...keptSelection])]);
}
