import type { FormFieldRecord } from './types';

export type ValidationErrors = ReadonlyMap<string, string>;

export interface FormState {
  fields: FormFieldRecord[];
  loading: boolean;
  error: string | null;
  activeFieldName: string | null;
  isDirty: boolean;
  validationErrors: ValidationErrors;
}

export type FormAction =
  | { type: 'FETCH_START' }
  | { type: 'FETCH_SUCCESS'; fields: FormFieldRecord[] }
  | { type: 'FETCH_ERROR'; error: string }
  | { type: 'MARK_DIRTY' }
  | { type: 'SET_ACTIVE_FIELD'; name: string | null }
  | { type: 'SET_VALIDATION_ERRORS'; errors: ValidationErrors }
  | { type: 'CLEAR_VALIDATION_ERROR'; name: string }
  | { type: 'MARK_CLEAN' }
  | { type: 'RESET' };

export const initialFormState: FormState = {
  fields: [],
  loading: false,
  error: null,
  activeFieldName: null,
  isDirty: false,
  validationErrors: new Map(),
};

function sameErrors(a: ValidationErrors, b: ValidationErrors): boolean {
  if (a.size !== b.size) return false;
  for (const [name, message] of a) if (b.get(name) !== message) return false;
  return true;
}

export function formReducer(state: FormState, action: FormAction): FormState {
  switch (action.type) {
    case 'FETCH_START':
      return { ...state, loading: true, error: null };
    case 'FETCH_SUCCESS':
      return { ...state, fields: action.fields, loading: false, error: null, isDirty: false };
    case 'FETCH_ERROR':
      return { ...state, loading: false, error: action.error };
    case 'MARK_DIRTY':
      return state.isDirty ? state : { ...state, isDirty: true };
    case 'SET_ACTIVE_FIELD':
      return state.activeFieldName === action.name ? state : { ...state, activeFieldName: action.name };
    case 'SET_VALIDATION_ERRORS':
      return sameErrors(state.validationErrors, action.errors)
        ? state
        : { ...state, validationErrors: action.errors };
    case 'CLEAR_VALIDATION_ERROR': {
      if (!state.validationErrors.has(action.name)) return state;
      const errors = new Map(state.validationErrors);
      errors.delete(action.name);
      return { ...state, validationErrors: errors };
    }
    case 'MARK_CLEAN':
      return state.isDirty ? { ...state, isDirty: false } : state;
    case 'RESET':
      return initialFormState;
  }
}
