import { createContext, type MutableRefObject } from 'react';

import type {
  DesignerMode,
  PendingField,
  SkippedEdit,
  StagedModification,
  FieldProperties,
} from './designer/designTypes';
import type { NewPendingField } from './designer/staging';
import type { FormState } from './formReducer';
import type { FormValueStore } from './FormValueStore';
import type { FormFieldRecord, FormFieldType, ProviderMode } from './types';

export interface FormFillContextValue {
  state: FormState;
  fetchFields(file: Blob, fileKey: string): Promise<void>;
  setValue(name: string, value: string): void;
  setActiveField(name: string | null): void;
  submitForm(file: Blob, flatten?: boolean): Promise<Blob>;
  getField(name: string): FormFieldRecord | undefined;
  getFieldsForPage(pageIndex: number): FormFieldRecord[];
  getValue(name: string): string;
  validateForm(): boolean;
  reset(): void;
  fieldsByPage: ReadonlyMap<number, FormFieldRecord[]>;
  effectiveFieldsByPage: ReadonlyMap<number, FormFieldRecord[]>;
  activeProviderName: 'pdf-lib' | 'pdfbox';
  setProviderMode(mode: ProviderMode): void;
  forFileId: string | null;
  discardValues(): void;
  valueStore: FormValueStore;

  // The designer
  mode: DesignerMode;
  setMode(mode: DesignerMode): void;
  creationType: FormFieldType | null;
  setCreationType(type: FormFieldType | null): void;
  previewing: boolean;
  setPreviewing(previewing: boolean): void;
  selectedFieldName: string | null;
  setSelectedField(name: string | null): void;
  pendingFields: PendingField[];
  addPendingField(partial: NewPendingField): string;
  updatePendingField(id: string, partial: Partial<PendingField>): void;
  removePendingField(id: string): void;
  clearPendingFields(): void;
  modifiedFields: ReadonlyMap<string, StagedModification>;
  stageModification(name: string, partial: FieldProperties): void;
  clearModification(name: string): void;
  clearModifications(): void;
  deletedFieldNames: string[];
  toggleFieldDeleted(name: string): void;
  undo(): boolean;
  canUndo: boolean;
  hasUncommittedChanges: boolean;
  changeCount: number;
  commitDesign(file: Blob, apply: (pdf: Blob) => Promise<unknown>): Promise<void>;
  discardDesign(): void;
  saving: boolean;
  setSaving(saving: boolean): void;
  skippedEdits: SkippedEdit[];
  skippedTotal: number;
  clearSkippedEdits(): void;
  dragActiveRef: MutableRefObject<boolean>;
}

export const FormFillContext = createContext<FormFillContextValue | null>(null);

/** The stable part: the value store and the writer. Cards read only this, so a change elsewhere does not redraw them. */
export interface FormValueAccess {
  valueStore: FormValueStore;
  setValue(name: string, value: string): void;
}

export const FormValueContext = createContext<FormValueAccess | null>(null);
