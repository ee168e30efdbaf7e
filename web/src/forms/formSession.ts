// One form session for the whole workbench: the fields of the shown file, the typed
// values, and the designer's staging. The viewer, the form bar and the Form Editor all
// read the record it publishes; every change goes through its methods.
import { isAxiosError } from '../server/httpErrors';

import type { FormBackends } from './backends';
import { postDesignEdits } from './designer/commitDesign';
import type { DesignerMode, FieldProperties, PendingField, SkippedEdit } from './designer/designTypes';
import { PENDING_SELECTION_PREFIX } from './designer/designTypes';
import { effectiveFields } from './designer/effectiveFields';
import * as staging from './designer/staging';
import { fieldsOnPage, groupFieldsByPage } from './fieldsByPage';
import type { FormFillContextValue, FormValueAccess } from './FormFillContext';
import { formReducer, initialFormState, type FormAction, type FormState } from './formReducer';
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

export class FormSession {
  readonly valueStore = new FormValueStore();
  /** The stable part: cards read only this, so a change elsewhere does not redraw them. */
  readonly access: FormValueAccess;
  /** Set while a designer drag runs: a click that ends one keeps the selection. */
  readonly dragActiveRef = { current: false };

  private readonly listeners = new Set<() => void>();
  private snapshot: FormFillContextValue | null = null;
  private form: FormState = initialFormState;
  private ui: DesignerUi = initialDesignerUi;
  private staged: staging.StagingState = staging.emptyStaging;
  private providerMode: ProviderMode = 'pdflib';
  private forFileId: string | null = null;
  // Worked out again only when the fields or the staging they come from change.
  private fieldIndexOf: FormFieldRecord[] | null = null;
  private fieldIndex = new Map<string, FormFieldRecord>();
  private fieldsByPage: ReadonlyMap<number, FormFieldRecord[]> = new Map();
  private effectiveOf: { fields: FormFieldRecord[] | null; modified: unknown; deleted: unknown } = {
    fields: null,
    modified: null,
    deleted: null,
  };
  private effectiveByPage: ReadonlyMap<number, FormFieldRecord[]> = new Map();

  private fetchVersion = 0;
  /** Values typed before the back end changed, for the next fetch of that file. */
  private carryOver: { key: string | null; values: FormValues } | null = null;
  private lastFetchedKey: string | null = null;
  private inFlight: { key: string; kept: FormValues | null } | null = null;
  private requiredTimer: ReturnType<typeof setTimeout> | null = null;
  /** The file the staged design belongs to; fetching another one drops it. */
  private designFileKey: string | null = null;
  private committing = false;
  private skippedFor: string | typeof NEXT_FETCHED | null = null;

  constructor(private backends: FormBackends) {
    this.access = { valueStore: this.valueStore, setValue: this.setValue };
  }

  // ---- reading ----

  getSnapshot = (): FormFillContextValue => (this.snapshot ??= this.build());

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  setBackends(backends: FormBackends): void {
    if (backends === this.backends) return;
    this.backends = backends;
    this.publish();
  }

  /** A required-field check still waiting when the session ends would report into nothing. */
  dispose(): void {
    if (this.requiredTimer) clearTimeout(this.requiredTimer);
    this.requiredTimer = null;
  }

  // ---- fields and values ----

  fetchFields = async (file: Blob, fileKey: string): Promise<void> => {
    const version = ++this.fetchVersion;
    if (!this.committing && this.designFileKey !== null && this.designFileKey !== fileKey) this.dropDesign();
    if (this.skippedFor === NEXT_FETCHED) this.skippedFor = fileKey;
    else if (this.skippedFor !== null && this.skippedFor !== fileKey) this.dropSkippedEdits();

    let kept: FormValues | null = null;
    if (this.carryOver && this.carryOver.key === fileKey) kept = this.carryOver.values;
    else if (this.inFlight?.key === fileKey) kept = this.inFlight.kept;
    else if (fileKey === this.lastFetchedKey) kept = new Map(this.valueStore.getAll());
    // A second fetch of this file before the first lands finds the store emptied: it keeps the same values.
    this.inFlight = { key: fileKey, kept };
    this.carryOver = null;
    this.lastFetchedKey = fileKey;
    this.forFileId = null;
    this.valueStore.reset();
    this.reduce({ type: 'RESET' }, { type: 'FETCH_START' });
    this.publish();

    const current = this.backend;
    const stale = () => {
      if (version === this.fetchVersion) return false;
      console.log('[FormFill] Discarding stale fetch result (version mismatch)');
      return true;
    };
    try {
      let fields = await current.fetchFields(file);
      if (stale()) return;
      if (current.name === 'pdfbox' && fields.some((field) => field.type === 'signature')) {
        try {
          const merged = await mergeBrowserSignatures(fields, file, this.backends);
          if (stale()) return;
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
      this.valueStore.reset(values);
      this.inFlight = null;
      this.forFileId = fileKey;
      this.reduce({ type: 'FETCH_SUCCESS', fields }, ...(differs ? [{ type: 'MARK_DIRTY' } as const] : []));
      this.publish();
    } catch (error) {
      if (version !== this.fetchVersion) return;
      this.inFlight = null;
      this.apply({ type: 'FETCH_ERROR', error: fetchErrorMessage(error) });
    }
  };

  setValue = (name: string, value: string): void => {
    if (!this.valueStore.set(name, value)) return;
    this.apply(
      { type: 'MARK_DIRTY' },
      ...(isFilledValue(value) ? [{ type: 'CLEAR_VALIDATION_ERROR', name } as const] : []),
    );
    if (this.requiredTimer) clearTimeout(this.requiredTimer);
    this.requiredTimer = setTimeout(() => {
      this.requiredTimer = null;
      this.checkRequired(name);
    }, REQUIRED_CHECK_DELAY_MS);
  };

  setActiveField = (name: string | null): void => this.apply({ type: 'SET_ACTIVE_FIELD', name });

  validateForm = (): boolean => {
    const errors = missingRequired(this.form.fields, (name) => this.valueStore.get(name));
    this.apply({ type: 'SET_VALIDATION_ERRORS', errors });
    return errors.size === 0;
  };

  discardValues = (): void => {
    this.valueStore.reset(this.form.fields.map((field) => [field.name, field.value ?? '']));
    this.apply({ type: 'MARK_CLEAN' }, { type: 'SET_VALIDATION_ERRORS', errors: new Map() });
  };

  reset = (): void => {
    this.fetchVersion += 1;
    this.inFlight = null;
    this.forFileId = null;
    this.valueStore.reset();
    this.reduce({ type: 'RESET' });
    this.discardDesign();
  };

  setProviderMode = (mode: ProviderMode): void => {
    if (mode === this.providerMode) return;
    this.providerMode = mode;
    this.fetchVersion += 1;
    this.forFileId = null;
    const pending = this.inFlight;
    this.carryOver =
      pending && pending.key === this.lastFetchedKey && pending.kept
        ? { key: pending.key, values: pending.kept }
        : { key: this.lastFetchedKey, values: new Map(this.valueStore.getAll()) };
    this.inFlight = null;
    this.valueStore.reset();
    this.reduce({ type: 'RESET' });
    this.publish();
  };

  submitForm = (file: Blob, flatten = false): Promise<Blob> =>
    this.backend.fillForm(file, this.valueStore.getAll(), flatten);

  // ---- the designer ----

  addPendingField = (partial: staging.NewPendingField): string => {
    const result = staging.addPendingField(this.staged, partial, this.fieldIndex.keys());
    this.stage(result.state);
    return result.id;
  };

  updatePendingField = (id: string, partial: Partial<PendingField>): void =>
    this.restage(staging.updatePendingField(this.staged, id, partial));

  removePendingField = (id: string): void => this.restage(staging.removePendingField(this.staged, id));

  stageModification = (name: string, partial: FieldProperties): void =>
    this.stage(staging.stageModification(this.staged, name, partial));

  toggleFieldDeleted = (name: string): void => this.stage(staging.toggleFieldDeleted(this.staged, name));

  clearPendingFields = (): void => {
    this.staged = { ...this.staged, pendingFields: [] };
    this.ui = { ...this.ui, creationType: null };
    this.publish();
  };

  clearModification = (name: string): void => {
    const modifiedFields = new Map(this.staged.modifiedFields);
    if (!modifiedFields.delete(name)) return;
    this.restage({ ...this.staged, modifiedFields });
  };

  clearModifications = (): void => {
    this.staged = { ...this.staged, modifiedFields: new Map(), deletedFieldNames: [] };
    this.ui = { ...this.ui, selectedFieldName: null };
    this.publish();
  };

  undo = (): boolean => {
    const next = staging.undo(this.staged);
    if (!next) return false;
    this.staged = next;
    const selected = this.ui.selectedFieldName;
    // A pending field the undo took away is no longer selected.
    if (selected?.startsWith(PENDING_SELECTION_PREFIX)) {
      const id = selected.slice(PENDING_SELECTION_PREFIX.length);
      if (!next.pendingFields.some((field) => field.id === id))
        this.ui = { ...this.ui, selectedFieldName: null };
    }
    this.publish();
    return true;
  };

  commitDesign = async (file: Blob, apply: (pdf: Blob) => Promise<unknown>): Promise<void> => {
    const key = this.lastFetchedKey;
    this.committing = true;
    try {
      const reply = await postDesignEdits(file, staging.buildEdits(this.staged));
      await apply(reply.pdf);
      this.discardDesign();
      if (reply.skippedEdits.length > 0 || reply.skippedTotal > 0) {
        const loaded = this.forFileId;
        this.skippedFor = loaded !== null && loaded !== key ? loaded : NEXT_FETCHED;
        this.ui = { ...this.ui, skippedEdits: reply.skippedEdits, skippedTotal: reply.skippedTotal };
        this.publish();
      }
    } catch (error) {
      if (this.lastFetchedKey !== key) this.discardDesign();
      throw error;
    } finally {
      this.committing = false;
    }
  };

  discardDesign = (): void => {
    this.dropDesign();
    this.publish();
  };

  clearSkippedEdits = (): void => {
    if (this.dropSkippedEdits()) this.publish();
  };

  setMode = (mode: DesignerMode): void =>
    this.setUi({ mode, creationType: null, previewing: false, selectedFieldName: null });
  setCreationType = (creationType: FormFieldType | null): void => this.setUi({ creationType });
  setPreviewing = (previewing: boolean): void => this.setUi({ previewing });
  setSelectedField = (selectedFieldName: string | null): void => this.setUi({ selectedFieldName });
  setSaving = (saving: boolean): void => this.setUi({ saving });

  // ---- keeping it together ----

  private get backend() {
    return this.backends[this.providerMode === 'pdfbox' ? 'pdfbox' : 'pdflib'];
  }

  private checkRequired(name: string): void {
    const field = this.fieldIndex.get(name);
    if (!field?.required) return;
    if (isFilledValue(this.valueStore.get(name))) {
      this.apply({ type: 'CLEAR_VALIDATION_ERROR', name });
      return;
    }
    const errors = new Map(this.form.validationErrors);
    errors.set(name, requiredMessage(field));
    this.apply({ type: 'SET_VALIDATION_ERRORS', errors });
  }

  private reduce(...actions: FormAction[]): void {
    for (const action of actions) this.form = formReducer(this.form, action);
  }

  /** Form changes that leave the state as it was are not published: a keystroke redraws only its field. */
  private apply(...actions: FormAction[]): void {
    const before = this.form;
    this.reduce(...actions);
    if (this.form !== before) this.publish();
  }

  private setUi(patch: Partial<DesignerUi>): void {
    const keys = Object.keys(patch) as Array<keyof DesignerUi>;
    if (keys.every((key) => Object.is(this.ui[key], patch[key]))) return;
    this.ui = { ...this.ui, ...patch };
    this.publish();
  }

  /** A staging change that starts (or continues) a design of the file shown now. */
  private stage(next: staging.StagingState): void {
    this.designFileKey = this.lastFetchedKey;
    this.restage(next);
  }

  private restage(next: staging.StagingState): void {
    this.staged = next;
    this.publish();
  }

  private dropDesign(): void {
    this.staged = { ...staging.emptyStaging, counter: this.staged.counter };
    this.designFileKey = null;
    this.skippedFor = null;
    this.ui = {
      ...this.ui,
      creationType: null,
      selectedFieldName: null,
      previewing: false,
      skippedEdits: [],
      skippedTotal: 0,
    };
  }

  /** Answers whether a report was shown. */
  private dropSkippedEdits(): boolean {
    this.skippedFor = null;
    if (this.ui.skippedEdits.length === 0 && this.ui.skippedTotal === 0) return false;
    this.ui = { ...this.ui, skippedEdits: [], skippedTotal: 0 };
    return true;
  }

  private publish(): void {
    this.snapshot = null;
    for (const listener of [...this.listeners]) listener();
  }

  private build(): FormFillContextValue {
    const { form, ui, staged } = this;
    if (this.fieldIndexOf !== form.fields) {
      this.fieldIndexOf = form.fields;
      this.fieldIndex = new Map(form.fields.map((field) => [field.name, field]));
      this.fieldsByPage = groupFieldsByPage(form.fields);
    }
    if (
      this.effectiveOf.fields !== form.fields ||
      this.effectiveOf.modified !== staged.modifiedFields ||
      this.effectiveOf.deleted !== staged.deletedFieldNames
    ) {
      this.effectiveOf = {
        fields: form.fields,
        modified: staged.modifiedFields,
        deleted: staged.deletedFieldNames,
      };
      this.effectiveByPage = groupFieldsByPage(
        effectiveFields(form.fields, staged.modifiedFields, staged.deletedFieldNames),
      );
    }
    const fieldIndex = this.fieldIndex;
    return {
      state: form,
      fetchFields: this.fetchFields,
      setValue: this.setValue,
      setActiveField: this.setActiveField,
      submitForm: this.submitForm,
      getField: (name) => fieldIndex.get(name),
      getFieldsForPage: (pageIndex) => fieldsOnPage(form.fields, pageIndex),
      getValue: (name) => this.valueStore.get(name),
      validateForm: this.validateForm,
      reset: this.reset,
      fieldsByPage: this.fieldsByPage,
      effectiveFieldsByPage: this.effectiveByPage,
      activeProviderName: this.backend.name,
      setProviderMode: this.setProviderMode,
      forFileId: this.forFileId,
      discardValues: this.discardValues,
      valueStore: this.valueStore,
      mode: ui.mode,
      setMode: this.setMode,
      creationType: ui.creationType,
      setCreationType: this.setCreationType,
      previewing: ui.previewing,
      setPreviewing: this.setPreviewing,
      selectedFieldName: ui.selectedFieldName,
      setSelectedField: this.setSelectedField,
      pendingFields: staged.pendingFields,
      addPendingField: this.addPendingField,
      updatePendingField: this.updatePendingField,
      removePendingField: this.removePendingField,
      clearPendingFields: this.clearPendingFields,
      modifiedFields: staged.modifiedFields,
      stageModification: this.stageModification,
      clearModification: this.clearModification,
      clearModifications: this.clearModifications,
      deletedFieldNames: staged.deletedFieldNames,
      toggleFieldDeleted: this.toggleFieldDeleted,
      undo: this.undo,
      canUndo: staged.undoStack.length > 0,
      hasUncommittedChanges: staging.hasStagedChanges(staged),
      changeCount: staging.changeCount(staged),
      commitDesign: this.commitDesign,
      discardDesign: this.discardDesign,
      saving: ui.saving,
      setSaving: this.setSaving,
      skippedEdits: ui.skippedEdits,
      skippedTotal: ui.skippedTotal,
      clearSkippedEdits: this.clearSkippedEdits,
      dragActiveRef: this.dragActiveRef,
    };
  }
}
