// Holds the fields of the shown file, the typed values and the designer's staging for
// the whole workbench; the viewer, the form bar and the Form Editor all read it.
import { isAxiosError } from 'axios';
import { useCallback, useEffect, useMemo, useReducer, useRef, useState, type ReactNode } from 'react';

import { defaultFormBackends, type FormBackends } from './backends';
import { postDesignEdits } from './designer/commitDesign';
import type { DesignerMode, FieldProperties, PendingField, SkippedEdit } from './designer/designTypes';
import { PENDING_SELECTION_PREFIX } from './designer/designTypes';
import { effectiveFields } from './designer/effectiveFields';
import * as staging from './designer/staging';
import { groupFieldsByPage, fieldsOnPage } from './fieldsByPage';
import { FormFillContext, FormValueContext, type FormFillContextValue } from './FormFillContext';
import { formReducer, initialFormState } from './formReducer';
import { FormValueStore } from './FormValueStore';
import type { FormFieldRecord, FormFieldType, FormValues, ProviderMode } from './types';
import { isFilledValue } from './types';
import { missingRequired, requiredMessage } from './validation';

const REQUIRED_CHECK_DELAY_MS = 300;
/** The skipped-edits report of a commit whose new version's fields are not loaded yet. */
const NEXT_FETCHED = Symbol('next fetched file');

function fetchErrorMessage(error: unknown): string {
  const data: unknown = isAxiosError(error) ? error.response?.data : undefined;
  const serverMessage =
    data && typeof data === 'object' ? (data as { message?: unknown }).message : undefined;
  if (typeof serverMessage === 'string' && serverMessage !== '') return serverMessage;
  if (error instanceof Error && error.message !== '') return error.message;
  return 'Failed to fetch form fields';
}

/** Adds the browser's view of signature fields (with their appearances) to the server's list. */
async function mergeBrowserSignatures(
  fields: FormFieldRecord[],
  file: Blob,
  backends: FormBackends,
): Promise<FormFieldRecord[]> {
  const browser = (await backends.pdflib.fetchFields(file)).filter((field) => field.type === 'signature');
  const byName = new Map(fields.map((field, index) => [field.name, index]));
  const merged = [...fields];
  for (const field of browser) {
    const index = byName.get(field.name);
    if (index === undefined) merged.push(field);
    else if (!merged[index]!.appearanceDataUrl && field.appearanceDataUrl)
      merged[index] = { ...merged[index]!, appearanceDataUrl: field.appearanceDataUrl };
  }
  return merged;
}

interface DesignerUi {
  mode: DesignerMode;
  creationType: FormFieldType | null;
  previewing: boolean;
  selectedFieldName: string | null;
  saving: boolean;
  skippedEdits: SkippedEdit[];
  skippedTotal: number;
}

const initialDesignerUi: DesignerUi = {
  mode: 'fill',
  creationType: null,
  previewing: false,
  selectedFieldName: null,
  saving: false,
  skippedEdits: [],
  skippedTotal: 0,
};

export interface FormFillProviderProps {
  children: ReactNode;
  /** The two back ends; tests give their own. */
  backends?: FormBackends;
}

export function FormFillProvider({ children, backends = defaultFormBackends }: FormFillProviderProps) {
  const [state, dispatch] = useReducer(formReducer, initialFormState);
  const stateRef = useRef(state);
  stateRef.current = state;
  const [valueStore] = useState(() => new FormValueStore());

  const [providerMode, setProviderModeState] = useState<ProviderMode>('pdflib');
  const modeRef = useRef<ProviderMode>('pdflib');
  const fetchVersion = useRef(0);
  const [forFileId, setForFileIdState] = useState<string | null>(null);
  const forFileIdRef = useRef<string | null>(null);
  const carryOver = useRef<{ key: string | null; values: FormValues } | null>(null);
  const lastFetchedKey = useRef<string | null>(null);
  const inFlight = useRef<{ key: string; kept: FormValues | null } | null>(null);
  const requiredTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // A required-field check still waiting when the provider goes would dispatch into nothing.
  useEffect(() => {
    const timer = requiredTimer;
    return () => {
      if (timer.current) clearTimeout(timer.current);
    };
  }, []);

  const [ui, setUi] = useState<DesignerUi>(initialDesignerUi);
  const [stagingState, setStagingState] = useState<staging.StagingState>(staging.emptyStaging);
  const stagingRef = useRef(stagingState);
  const designFileKey = useRef<string | null>(null);
  const committing = useRef(false);
  const skippedFor = useRef<string | typeof NEXT_FETCHED | null>(null);
  const dragActiveRef = useRef(false);

  const setForFileId = useCallback((key: string | null) => {
    forFileIdRef.current = key;
    setForFileIdState(key);
  }, []);

  const updateStaging = useCallback((next: staging.StagingState) => {
    stagingRef.current = next;
    setStagingState(next);
  }, []);

  useEffect(
    () => () => {
      if (requiredTimer.current) clearTimeout(requiredTimer.current);
    },
    [],
  );

  const clearSkippedEdits = useCallback(() => {
    skippedFor.current = null;
    setUi((current) =>
      current.skippedEdits.length === 0 && current.skippedTotal === 0
        ? current
        : { ...current, skippedEdits: [], skippedTotal: 0 },
    );
  }, []);

  const discardDesign = useCallback(() => {
    updateStaging({ ...staging.emptyStaging, counter: stagingRef.current.counter });
    designFileKey.current = null;
    skippedFor.current = null;
    setUi((current) => ({
      ...current,
      creationType: null,
      selectedFieldName: null,
      previewing: false,
      skippedEdits: [],
      skippedTotal: 0,
    }));
  }, [updateStaging]);

  const backend = backends[providerMode === 'pdfbox' ? 'pdfbox' : 'pdflib'];
  const backendRef = useRef(backend);
  backendRef.current = backend;

  const fetchFields = useCallback(
    async (file: Blob, fileKey: string) => {
      const version = ++fetchVersion.current;
      if (!committing.current && designFileKey.current !== null && designFileKey.current !== fileKey)
        discardDesign();
      if (skippedFor.current === NEXT_FETCHED) skippedFor.current = fileKey;
      else if (skippedFor.current !== null && skippedFor.current !== fileKey) clearSkippedEdits();

      let kept: FormValues | null = null;
      if (carryOver.current && carryOver.current.key === fileKey) kept = carryOver.current.values;
      else if (inFlight.current?.key === fileKey) kept = inFlight.current.kept;
      else if (fileKey === lastFetchedKey.current) kept = new Map(valueStore.getAll());
      // A second fetch of this file before the first lands finds the store emptied: it keeps the same values.
      inFlight.current = { key: fileKey, kept };
      carryOver.current = null;
      lastFetchedKey.current = fileKey;
      setForFileId(null);
      valueStore.reset();
      dispatch({ type: 'RESET' });
      dispatch({ type: 'FETCH_START' });

      const current = backendRef.current;
      try {
        let fields = await current.fetchFields(file);
        if (version !== fetchVersion.current) {
          console.log('[FormFill] Discarding stale fetch result (version mismatch)');
          return;
        }
        if (current.name === 'pdfbox' && fields.some((field) => field.type === 'signature')) {
          try {
            const merged = await mergeBrowserSignatures(fields, file, backends);
            if (version !== fetchVersion.current) {
              console.log('[FormFill] Discarding stale fetch result (version mismatch)');
              return;
            }
            fields = merged;
          } catch (error) {
            console.warn('[FormFill] Could not read signature fields in the browser', error);
          }
        }
        let differs = false;
        const values = fields.map((field): [string, string] => {
          const own = field.value ?? '';
          const keptValue = kept?.get(field.name);
          if (keptValue !== undefined && keptValue !== own) differs = true;
          return [field.name, keptValue ?? own];
        });
        valueStore.reset(values);
        inFlight.current = null;
        setForFileId(fileKey);
        dispatch({ type: 'FETCH_SUCCESS', fields });
        if (differs) dispatch({ type: 'MARK_DIRTY' });
      } catch (error) {
        if (version !== fetchVersion.current) return;
        inFlight.current = null;
        dispatch({ type: 'FETCH_ERROR', error: fetchErrorMessage(error) });
      }
    },
    [backends, clearSkippedEdits, discardDesign, setForFileId, valueStore],
  );

  const fieldIndex = useMemo(() => new Map(state.fields.map((field) => [field.name, field])), [state.fields]);
  const fieldIndexRef = useRef(fieldIndex);
  fieldIndexRef.current = fieldIndex;

  const checkRequired = useCallback(
    (name: string) => {
      const field = fieldIndexRef.current.get(name);
      if (!field?.required) return;
      if (isFilledValue(valueStore.get(name))) {
        dispatch({ type: 'CLEAR_VALIDATION_ERROR', name });
        return;
      }
      const errors = new Map(stateRef.current.validationErrors);
      errors.set(name, requiredMessage(field));
      dispatch({ type: 'SET_VALIDATION_ERRORS', errors });
    },
    [valueStore],
  );

  const setValue = useCallback(
    (name: string, value: string) => {
      if (!valueStore.set(name, value)) return;
      dispatch({ type: 'MARK_DIRTY' });
      if (isFilledValue(value)) dispatch({ type: 'CLEAR_VALIDATION_ERROR', name });
      if (requiredTimer.current) clearTimeout(requiredTimer.current);
      requiredTimer.current = setTimeout(() => {
        requiredTimer.current = null;
        checkRequired(name);
      }, REQUIRED_CHECK_DELAY_MS);
    },
    [checkRequired, valueStore],
  );

  const validateForm = useCallback(() => {
    const errors = missingRequired(stateRef.current.fields, (name) => valueStore.get(name));
    dispatch({ type: 'SET_VALIDATION_ERRORS', errors });
    return errors.size === 0;
  }, [valueStore]);

  const discardValues = useCallback(() => {
    valueStore.reset(stateRef.current.fields.map((field) => [field.name, field.value ?? '']));
    dispatch({ type: 'MARK_CLEAN' });
    dispatch({ type: 'SET_VALIDATION_ERRORS', errors: new Map() });
  }, [valueStore]);

  const reset = useCallback(() => {
    fetchVersion.current += 1;
    inFlight.current = null;
    setForFileId(null);
    valueStore.reset();
    dispatch({ type: 'RESET' });
    discardDesign();
  }, [discardDesign, setForFileId, valueStore]);

  const setProviderMode = useCallback(
    (mode: ProviderMode) => {
      if (mode === modeRef.current) return;
      modeRef.current = mode;
      setProviderModeState(mode);
      fetchVersion.current += 1;
      setForFileId(null);
      const pending = inFlight.current;
      carryOver.current =
        pending && pending.key === lastFetchedKey.current && pending.kept
          ? { key: pending.key, values: pending.kept }
          : { key: lastFetchedKey.current, values: new Map(valueStore.getAll()) };
      inFlight.current = null;
      valueStore.reset();
      dispatch({ type: 'RESET' });
    },
    [setForFileId, valueStore],
  );

  const submitForm = useCallback(
    (file: Blob, flatten = false) => backendRef.current.fillForm(file, valueStore.getAll(), flatten),
    [valueStore],
  );

  // Designer operations
  const startStaging = useCallback(() => {
    designFileKey.current = lastFetchedKey.current;
  }, []);

  const addPendingField = useCallback(
    (partial: staging.NewPendingField) => {
      const result = staging.addPendingField(stagingRef.current, partial, fieldIndexRef.current.keys());
      startStaging();
      updateStaging(result.state);
      return result.id;
    },
    [startStaging, updateStaging],
  );

  const updatePendingField = useCallback(
    (id: string, partial: Partial<PendingField>) =>
      updateStaging(staging.updatePendingField(stagingRef.current, id, partial)),
    [updateStaging],
  );

  const removePendingField = useCallback(
    (id: string) => updateStaging(staging.removePendingField(stagingRef.current, id)),
    [updateStaging],
  );

  const stageModification = useCallback(
    (name: string, partial: FieldProperties) => {
      startStaging();
      updateStaging(staging.stageModification(stagingRef.current, name, partial));
    },
    [startStaging, updateStaging],
  );

  const toggleFieldDeleted = useCallback(
    (name: string) => {
      startStaging();
      updateStaging(staging.toggleFieldDeleted(stagingRef.current, name));
    },
    [startStaging, updateStaging],
  );

  const clearPendingFields = useCallback(() => {
    updateStaging({ ...stagingRef.current, pendingFields: [] });
    setUi((current) => ({ ...current, creationType: null }));
  }, [updateStaging]);

  const clearModification = useCallback(
    (name: string) => {
      const modifiedFields = new Map(stagingRef.current.modifiedFields);
      if (!modifiedFields.delete(name)) return;
      updateStaging({ ...stagingRef.current, modifiedFields });
    },
    [updateStaging],
  );

  const clearModifications = useCallback(() => {
    updateStaging({ ...stagingRef.current, modifiedFields: new Map(), deletedFieldNames: [] });
    setUi((current) => ({ ...current, selectedFieldName: null }));
  }, [updateStaging]);

  const undo = useCallback(() => {
    const next = staging.undo(stagingRef.current);
    if (!next) return false;
    updateStaging(next);
    setUi((current) => {
      const selected = current.selectedFieldName;
      if (!selected?.startsWith(PENDING_SELECTION_PREFIX)) return current;
      const id = selected.slice(PENDING_SELECTION_PREFIX.length);
      return next.pendingFields.some((field) => field.id === id)
        ? current
        : { ...current, selectedFieldName: null };
    });
    return true;
  }, [updateStaging]);

  const commitDesign = useCallback(
    async (file: Blob, apply: (pdf: Blob) => Promise<unknown>) => {
      const key = lastFetchedKey.current;
      committing.current = true;
      try {
        const reply = await postDesignEdits(file, staging.buildEdits(stagingRef.current));
        await apply(reply.pdf);
        discardDesign();
        if (reply.skippedEdits.length > 0 || reply.skippedTotal > 0) {
          const loaded = forFileIdRef.current;
          skippedFor.current = loaded !== null && loaded !== key ? loaded : NEXT_FETCHED;
          setUi((current) => ({
            ...current,
            skippedEdits: reply.skippedEdits,
            skippedTotal: reply.skippedTotal,
          }));
        }
      } catch (error) {
        if (lastFetchedKey.current !== key) discardDesign();
        throw error;
      } finally {
        committing.current = false;
      }
    },
    [discardDesign],
  );

  const setMode = useCallback((mode: DesignerMode) => {
    setUi((current) => ({
      ...current,
      mode,
      creationType: null,
      previewing: false,
      selectedFieldName: null,
    }));
  }, []);
  const setCreationType = useCallback((creationType: FormFieldType | null) => {
    setUi((current) => (current.creationType === creationType ? current : { ...current, creationType }));
  }, []);
  const setPreviewing = useCallback((previewing: boolean) => {
    setUi((current) => (current.previewing === previewing ? current : { ...current, previewing }));
  }, []);
  const setSelectedField = useCallback((selectedFieldName: string | null) => {
    setUi((current) =>
      current.selectedFieldName === selectedFieldName ? current : { ...current, selectedFieldName },
    );
  }, []);
  const setSaving = useCallback((saving: boolean) => {
    setUi((current) => (current.saving === saving ? current : { ...current, saving }));
  }, []);
  const setActiveField = useCallback(
    (name: string | null) => dispatch({ type: 'SET_ACTIVE_FIELD', name }),
    [],
  );

  const fieldsByPage = useMemo(() => groupFieldsByPage(state.fields), [state.fields]);
  const effectiveFieldsByPage = useMemo(
    () =>
      groupFieldsByPage(
        effectiveFields(state.fields, stagingState.modifiedFields, stagingState.deletedFieldNames),
      ),
    [state.fields, stagingState.modifiedFields, stagingState.deletedFieldNames],
  );

  const value = useMemo<FormFillContextValue>(
    () => ({
      state,
      fetchFields,
      setValue,
      setActiveField,
      submitForm,
      getField: (name) => fieldIndex.get(name),
      getFieldsForPage: (pageIndex) => fieldsOnPage(state.fields, pageIndex),
      getValue: (name) => valueStore.get(name),
      validateForm,
      reset,
      fieldsByPage,
      effectiveFieldsByPage,
      activeProviderName: backend.name,
      setProviderMode,
      forFileId,
      discardValues,
      valueStore,
      mode: ui.mode,
      setMode,
      creationType: ui.creationType,
      setCreationType,
      previewing: ui.previewing,
      setPreviewing,
      selectedFieldName: ui.selectedFieldName,
      setSelectedField,
      pendingFields: stagingState.pendingFields,
      addPendingField,
      updatePendingField,
      removePendingField,
      clearPendingFields,
      modifiedFields: stagingState.modifiedFields,
      stageModification,
      clearModification,
      clearModifications,
      deletedFieldNames: stagingState.deletedFieldNames,
      toggleFieldDeleted,
      undo,
      canUndo: stagingState.undoStack.length > 0,
      hasUncommittedChanges: staging.hasStagedChanges(stagingState),
      changeCount: staging.changeCount(stagingState),
      commitDesign,
      discardDesign,
      saving: ui.saving,
      setSaving,
      skippedEdits: ui.skippedEdits,
      skippedTotal: ui.skippedTotal,
      clearSkippedEdits,
      dragActiveRef,
    }),
    [
      state,
      fetchFields,
      setValue,
      setActiveField,
      submitForm,
      fieldIndex,
      valueStore,
      validateForm,
      reset,
      fieldsByPage,
      effectiveFieldsByPage,
      backend.name,
      setProviderMode,
      forFileId,
      discardValues,
      ui,
      setMode,
      setCreationType,
      setPreviewing,
      setSelectedField,
      stagingState,
      addPendingField,
      updatePendingField,
      removePendingField,
      clearPendingFields,
      stageModification,
      clearModification,
      clearModifications,
      toggleFieldDeleted,
      undo,
      commitDesign,
      discardDesign,
      setSaving,
      clearSkippedEdits,
    ],
  );

  const access = useMemo(() => ({ valueStore, setValue }), [valueStore, setValue]);
  return (
    <FormValueContext.Provider value={access}>
      <FormFillContext.Provider value={value}>{children}</FormFillContext.Provider>
    </FormValueContext.Provider>
  );
}
