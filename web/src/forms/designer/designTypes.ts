import type { FormFieldType } from '../types';

/** Editable properties shared by drawn fields and staged changes to existing ones. */
export interface FieldProperties {
  name?: string;
  label?: string;
  type?: FormFieldType;
  defaultValue?: string;
  tooltip?: string;
  fontSize?: number;
  required?: boolean;
  readOnly?: boolean;
  multiline?: boolean;
  maxLength?: number;
  multiSelect?: boolean;
  options?: string[];
  optionSize?: number;
  optionGap?: number;
  /** "", "reset", "print", "uri:<address>" or "submit:<address>". */
  buttonAction?: string;
  pageIndex?: number;
  /** Bottom-up PDF points of the page box. */
  x?: number;
  y?: number;
  width?: number;
  height?: number;
}

/** A field drawn but not yet saved; its rectangle is bottom-up. */
export interface PendingField extends FieldProperties {
  id: string;
  type: FormFieldType;
  pageIndex: number;
  x: number;
  y: number;
  width: number;
  height: number;
  name: string;
  options?: string[];
}

export interface StagedModification extends FieldProperties {
  targetName: string;
}

export interface SkippedEdit {
  operation: string;
  target?: string;
  reason: string;
}

export type DesignerMode = 'fill' | 'create' | 'modify';

export const PENDING_SELECTION_PREFIX = '__pending__:';
