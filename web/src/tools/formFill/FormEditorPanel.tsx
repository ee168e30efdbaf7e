// The Form Editor: fill the shown PDF's form, or design its fields, and save either
// as a new version through the viewer.
import { Alert, Group, SegmentedControl, Stack, Text } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import { useFormFill, type DesignerMode } from '../../forms';
import { useShortcut } from '../../services/keyboard/useShortcut';
import { showToast } from '../../ui/toasts/toastStore';
import { CreateMode } from './designer/CreateMode';
import { ModifyMode } from './designer/ModifyMode';
import { useDesignerKeys } from './designer/useDesignerKeys';
import { downloadValues, type ValuesDownload } from './downloads';
import { FillMode } from './FillMode';
import { sendFormApply } from '../../forms/formApply';
import { saveFailureText } from './saveFailure';
import { useFormTarget } from './useFormTarget';

export default function FormEditorPanel() {
  const { t } = useTranslation();
  const form = useFormFill();
  const navigation = useNavigationActions();
  const target = useFormTarget();
  const [flatten, setFlatten] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const savingRef = useRef(false);

  const { mode, state, fetchFields, activeProviderName, forFileId } = form;
  const formRef = useRef(form);
  formRef.current = form;
  const flattenRef = useRef(flatten);
  flattenRef.current = flatten;
  const targetRef = useRef(target);
  targetRef.current = target;

  // Fields follow the target: fetched once per file key and back end.
  const requested = useRef<string | null>(null);
  useEffect(() => {
    if (!target) return;
    const wanted = `${activeProviderName}|${target.key}`;
    if (forFileId === target.key || state.loading || requested.current === wanted) return;
    requested.current = wanted;
    void fetchFields(target.file, target.key);
  }, [target, activeProviderName, forFileId, state.loading, fetchFields]);

  // A form-less file opened with the server back end starts in Create, once per file.
  const autoSwitched = useRef(new Set<string>());
  useEffect(() => {
    if (!target || activeProviderName !== 'pdfbox' || mode !== 'fill') return;
    if (forFileId !== target.key || state.loading || state.error || state.fields.length > 0) return;
    if (autoSwitched.current.has(target.key)) return;
    autoSwitched.current.add(target.key);
    form.setMode('create');
  }, [target, activeProviderName, mode, forFileId, state.loading, state.error, state.fields.length, form]);

  const hasUnsaved = () => {
    const current = formRef.current;
    return current.hasUncommittedChanges || current.state.isDirty || flattenRef.current;
  };

  const save = useCallback(async (): Promise<boolean> => {
    const current = formRef.current;
    const file = targetRef.current?.file;
    if (savingRef.current || current.state.loading || !file) return false;
    setError(null);
    if (current.mode === 'fill' && !current.validateForm()) {
      setError(t('formFill.requiredMissing', 'Please fill in all required fields'));
      return false;
    }
    savingRef.current = true;
    current.setSaving(true);
    try {
      if (current.mode === 'fill') {
        await sendFormApply(await current.submitForm(file, flattenRef.current));
        setFlatten(false);
      } else {
        await current.commitDesign(file, (pdf) => sendFormApply(pdf));
      }
      return true;
    } catch (failure) {
      setError(await saveFailureText(failure));
      return false;
    } finally {
      savingRef.current = false;
      current.setSaving(false);
    }
  }, [t]);

  const discard = useCallback(() => {
    const current = formRef.current;
    if (current.mode === 'fill') {
      current.discardValues();
      setFlatten(false);
    } else current.discardDesign();
  }, []);

  // The navigation guard and the leave prompt, for as long as the tool is open.
  useEffect(() => {
    navigation.registerUnsavedChangesChecker(() => hasUnsaved() || savingRef.current);
    navigation.registerNavigationWarningHandlers({
      onApplyAndContinue: async () => {
        if (!(await save()))
          throw new Error(t('formFill.guardSaveFailed', 'Form changes could not be saved.'));
      },
      onDiscardAndContinue: discard,
    });
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      if (!hasUnsaved() && !savingRef.current) return;
      event.preventDefault();
      event.returnValue = '';
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => {
      navigation.unregisterUnsavedChangesChecker();
      navigation.unregisterNavigationWarningHandlers();
      window.removeEventListener('beforeunload', onBeforeUnload);
    };
  }, [navigation, save, discard, t]);
  useShortcut({
    id: 'form-editor-save',
    // Saving works from the field being filled in too.
    whileTyping: true,
    keyTest: (event) => (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 's',
    perform: (event) => {
      event.preventDefault();
      if (hasUnsaved()) void save();
    },
  });

  // Leaving the tool ends any drawing, selection and preview.
  useEffect(
    () => () => {
      formRef.current.setCreationType(null);
      formRef.current.setSelectedField(null);
      formRef.current.setPreviewing(false);
    },
    [],
  );

  useDesignerKeys(target);

  const switchMode = (next: DesignerMode) => {
    if (next === mode || form.saving || state.loading) return;
    setError(null);
    const crossing = (mode === 'fill') !== (next === 'fill');
    if (crossing && hasUnsaved()) navigation.requestNavigation(() => formRef.current.setMode(next));
    else form.setMode(next);
  };

  const download = async (kind: ValuesDownload) => {
    if (!target) return;
    try {
      await downloadValues(kind, target.file, form.valueStore.getAll());
    } catch (failure) {
      console.error('[FormFill] download failed', failure);
      if (kind !== 'json')
        showToast({
          alertType: 'error',
          title:
            kind === 'csv'
              ? t('formFill.csvFailed', 'Failed to extract CSV')
              : t('formFill.xlsxFailed', 'Failed to extract XLSX'),
        });
    }
  };

  const busy = form.saving;
  const unsaved = state.isDirty || flatten || form.hasUncommittedChanges;
  const canSaveFill = !state.loading && (state.isDirty || flatten);

  return (
    <Stack
      gap="sm"
      p="sm"
      data-testid="form-editor"
      aria-busy={busy}
      style={busy ? { pointerEvents: 'none' } : undefined}
    >
      <SegmentedControl
        aria-label={t('formFill.modeLabel', 'Form editor mode')}
        value={mode}
        onChange={(value) => switchMode(value as DesignerMode)}
        data={[
          { value: 'fill', label: t('formFill.mode.fill', 'Fill') },
          { value: 'create', label: t('formFill.mode.create', 'Create') },
          { value: 'modify', label: t('formFill.mode.modify', 'Modify') },
        ]}
        fullWidth
        size="xs"
      />
      {error && (
        <Alert color="red" variant="light" data-testid="form-editor-error">
          {error}
        </Alert>
      )}
      {!target && (
        <Text size="sm" c="dimmed">
          {t('formFill.noFile', 'Open a PDF to work on its form.')}
        </Text>
      )}
      {target && mode === 'fill' && (
        <FillMode
          flatten={flatten}
          onFlattenChange={setFlatten}
          canSave={canSaveFill}
          onSave={() => void save()}
          onRescan={() => void fetchFields(target.file, target.key)}
          onDownload={(kind) => void download(kind)}
          busy={busy}
        />
      )}
      {target && mode === 'create' && <CreateMode target={target} onSave={() => void save()} />}
      {target && mode === 'modify' && <ModifyMode target={target} onSave={() => void save()} />}
      <Group justify="space-between" gap="xs">
        <Text size="xs" c="dimmed" data-testid="form-save-status">
          {busy
            ? t('formFill.saving', 'Saving...')
            : unsaved
              ? `● ${t('formFill.unsaved', 'Unsaved changes')}`
              : t('formFill.allSaved', 'All saved')}
        </Text>
        <Text size="xs" c="dimmed">
          {t('formFill.ctrlS', 'Ctrl+S to save')}
        </Text>
      </Group>
    </Stack>
  );
}
