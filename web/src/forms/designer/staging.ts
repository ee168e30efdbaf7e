// Staging of the designer: drawn fields, changes to existing ones and deletions, with
// an undo stack. Pure functions over an immutable state, so the provider and the tests
// see the same rules.
import { translate } from '../../i18n/translate';
import { omitFields } from '../../files/model/omitFields';
import type { FormFieldType } from '../types';
import type { FieldProperties, PendingField, StagedModification } from './designTypes';

export const UNDO_LIMIT = 50;

export interface Staging {
  pendingFields: PendingField[];
  /** Keyed by the existing field's current name; a Map so any name is an ordinary key. */
  modifiedFields: ReadonlyMap<string, StagedModification>;
  deletedFieldNames: string[];
}

export interface StagingState extends Staging {
  undoStack: Staging[];
  /** Grows only while the page stays open, so ids never repeat. */
  counter: number;
}

export const emptyStaging: StagingState = {
  pendingFields: [],
  modifiedFields: new Map(),
  deletedFieldNames: [],
  undoStack: [],
  counter: 0,
};

export const DEFAULT_SIZES: Record<FormFieldType, { width: number; height: number }> = {
  text: { width: 150, height: 24 },
  checkbox: { width: 16, height: 16 },
  combobox: { width: 150, height: 24 },
  listbox: { width: 150, height: 64 },
  radio: { width: 16, height: 16 },
  button: { width: 120, height: 28 },
  signature: { width: 200, height: 60 },
};

function defaultNameStem(type: FormFieldType): string {
  switch (type) {
    case 'text':
      return translate('formDesigner.defaultName.text', 'Text field');
    case 'checkbox':
      return translate('formDesigner.defaultName.checkbox', 'Checkbox');
    case 'combobox':
      return translate('formDesigner.defaultName.combobox', 'Dropdown');
    case 'listbox':
      return translate('formDesigner.defaultName.listbox', 'List');
    case 'radio':
      return translate('formDesigner.defaultName.radio', 'Radio group');
    case 'button':
      return translate('formDesigner.defaultName.button', 'Button');
    case 'signature':
      return translate('formDesigner.defaultName.signature', 'Signature');
    default:
      return translate('formDesigner.defaultName.field', 'Field');
  }
}

export function defaultFieldName(type: FormFieldType, counter: number): string {
  return `${defaultNameStem(type)} ${counter}`;
}

function hasChoices(type: FormFieldType): boolean {
  return type === 'combobox' || type === 'listbox' || type === 'radio';
}

function snapshot(state: StagingState): Staging {
  return {
    pendingFields: state.pendingFields,
    modifiedFields: state.modifiedFields,
    deletedFieldNames: state.deletedFieldNames,
  };
}

function pushUndo(state: StagingState): Staging[] {
  const stack = [...state.undoStack, snapshot(state)];
  return stack.length > UNDO_LIMIT ? stack.slice(stack.length - UNDO_LIMIT) : stack;
}

/** Names a new field may not take: the document's, the pending ones and staged renames. */
export function takenNames(state: Staging, documentNames: Iterable<string>): Set<string> {
  const taken = new Set(documentNames);
  for (const field of state.pendingFields) taken.add(field.name);
  for (const modification of state.modifiedFields.values())
    if (modification.name) taken.add(modification.name);
  return taken;
}

export type NewPendingField = Partial<Omit<PendingField, 'id'>> & { type: FormFieldType };

export function addPendingField(
  state: StagingState,
  partial: NewPendingField,
  documentNames: Iterable<string>,
): { state: StagingState; id: string } {
  const given = partial.name?.trim() ?? '';
  let counter = state.counter + 1;
  if (given === '') {
    const taken = takenNames(state, documentNames);
    while (taken.has(defaultFieldName(partial.type, counter))) counter += 1;
  }
  const id = `pending-${counter}`;
  const field: PendingField = {
    pageIndex: 0,
    x: 0,
    y: 0,
    ...DEFAULT_SIZES[partial.type],
    ...partial,
    id,
    name: given !== '' ? given : defaultFieldName(partial.type, counter),
  };
  if (hasChoices(field.type) && partial.options === undefined) field.options = ['Option 1', 'Option 2'];
  return {
    id,
    state: { ...state, undoStack: pushUndo(state), counter, pendingFields: [...state.pendingFields, field] },
  };
}

export function updatePendingField(
  state: StagingState,
  id: string,
  partial: Partial<PendingField>,
): StagingState {
  return {
    ...state,
    undoStack: pushUndo(state),
    pendingFields: state.pendingFields.map((field) =>
      field.id === id ? { ...field, ...partial, id } : field,
    ),
  };
}

export function removePendingField(state: StagingState, id: string): StagingState {
  return {
    ...state,
    undoStack: pushUndo(state),
    pendingFields: state.pendingFields.filter((field) => field.id !== id),
  };
}

export function stageModification(state: StagingState, name: string, partial: FieldProperties): StagingState {
  const modifiedFields = new Map(state.modifiedFields);
  modifiedFields.set(name, { ...modifiedFields.get(name), ...partial, targetName: name });
  return { ...state, undoStack: pushUndo(state), modifiedFields };
}

export function toggleFieldDeleted(state: StagingState, name: string): StagingState {
  const deletedFieldNames = state.deletedFieldNames.includes(name)
    ? state.deletedFieldNames.filter((deleted) => deleted !== name)
    : [...state.deletedFieldNames, name];
  return { ...state, undoStack: pushUndo(state), deletedFieldNames };
}

export function undo(state: StagingState): StagingState | null {
  const last = state.undoStack.at(-1);
  if (!last) return null;
  return { ...state, ...last, undoStack: state.undoStack.slice(0, -1) };
}

export function hasStagedChanges(state: Staging): boolean {
  return (
    state.pendingFields.length > 0 || state.modifiedFields.size > 0 || state.deletedFieldNames.length > 0
  );
}

/** The count on the Save button: drawn fields, deletions and changes to kept fields. */
export function changeCount(state: Staging): number {
  let modified = 0;
  for (const name of state.modifiedFields.keys()) if (!state.deletedFieldNames.includes(name)) modified += 1;
  return state.pendingFields.length + state.deletedFieldNames.length + modified;
}

export interface DesignEdits {
  add: Omit<PendingField, 'id'>[];
  modify: StagedModification[];
  delete: string[];
}

/** The request body of a commit; a field both changed and deleted is only deleted. */
export function buildEdits(state: Staging): DesignEdits {
  return {
    add: state.pendingFields.map((field) => omitFields(field, ['id'])),
    modify: [...state.modifiedFields.values()].filter(
      (modification) => !state.deletedFieldNames.includes(modification.targetName),
    ),
    delete: [...state.deletedFieldNames],
  };
}
