export { FormFillProvider, type FormFillProviderProps } from './FormFillProvider';
export type { FormFillContextValue } from './FormFillContext';
export { useAllFormValues, useFieldValue, useFormFill, useFormValueAccess } from './hooks';
export { FormValueStore } from './FormValueStore';
export type { FormState, ValidationErrors } from './formReducer';
export type {
  FormBackend,
  FormFieldRecord,
  FormFieldType,
  FormValues,
  ButtonAction,
  WidgetRecord,
  ProviderMode,
} from './types';
export { isFilledValue } from './types';
export { splitMultiValue, joinMultiValue } from './multiValue';
export type {
  PendingField,
  StagedModification,
  SkippedEdit,
  DesignerMode,
  FieldProperties,
} from './designer/designTypes';
export { PENDING_SELECTION_PREFIX } from './designer/designTypes';
export { DEFAULT_SIZES, defaultFieldName } from './designer/staging';
export { radioLayout, type RadioLayout } from './designer/radioLayout';
export { FIELD_TYPE_PRESENTATION } from './fieldTypePresentation';
export { FORM_FIELD_TYPES } from './types';
export { FormModeFollowsTool } from './FormModeFollowsTool';
export { readButtonAppearances, type ButtonAppearance } from './backends';
