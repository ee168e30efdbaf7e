import { useMemo } from 'react';

import { useFileSelectors, useSelectedFileIds, useWorkbenchFiles } from '../../files/model/hooks';
import type { TarnwellFile, TarnwellFileStub } from '../../files/model';
import { contentKeyOf } from '../../viewer/document/documentIdentity';

export interface FormTarget {
  file: TarnwellFile;
  stub: TarnwellFileStub;
  /** Names the workbench record and its content: a new version has a new key. */
  key: string;
}

/** The first selected workbench file, else the first file; null on an empty workbench. */
export function pickTargetStub(
  stubs: readonly TarnwellFileStub[],
  selectedIds: readonly string[],
): TarnwellFileStub | null {
  return stubs.find((stub) => selectedIds.includes(stub.id)) ?? stubs[0] ?? null;
}

export function useFormTarget(): FormTarget | null {
  const stubs = useWorkbenchFiles();
  const selectedIds = useSelectedFileIds();
  const selectors = useFileSelectors();
  const stub = pickTargetStub(stubs, selectedIds);
  const file = stub ? selectors.getFile(stub.id) : undefined;
  return useMemo(
    () => (stub && file ? { file, stub, key: contentKeyOf({ file, stub }) } : null),
    [stub, file],
  );
}
