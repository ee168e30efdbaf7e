import { Button } from '@mantine/core';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import {
  exportAutomateJson,
  exportFolderScanJson,
  type ExportedFile,
} from '../../automation/importExport/exportFormats';
import { stepOperation } from '../../automation/lookup';
import { isStepReady } from './editorSteps';
import { automationStorage } from '../../automation/storage/automationStorage';
import type { SuggestedAutomation } from '../../automation/suggested';
import type { AutomationChain, AutomationRecord, AutomationRegistry } from '../../automation/types';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { createToolFlow } from '../framework/createToolFlow';
import { FilesStepContent } from '../framework/flow/FilesStep';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { useViewScopedFiles, useWorkbenchScope } from '../framework/useViewScopedFiles';
import { useToolRegistry } from '../../services/toolRegistry/toolRegistryContext';
import { downloadBlob } from '../../lib/downloadFile';
import { useToolOperation } from '../run/useToolOperation';
import { CreationView } from './CreationView';
import { saveChain } from './editorSteps';
import { ImportDialog } from './ImportDialog';
import { automateOperation } from './operation';
import { RunView, type StepStatus } from './RunView';
import { SelectionView } from './SelectionView';
import { stepToolName } from './toolNames';
import { useSavedAutomations } from './useSavedAutomations';
import { useWithOperations } from './loadOperations';
import { QuietLoading } from '../../ui/LoadingView';

type View = 'selection' | 'creation' | 'run';

function download(file: ExportedFile): void {
  void downloadBlob(new Blob([file.text], { type: 'application/json' }), file.fileName).catch(
    (error: unknown) => console.error('[automate] Export failed:', error),
  );
}

function chainOfSuggested(suggested: SuggestedAutomation): AutomationChain {
  return {
    name: suggested.name,
    description: suggested.description,
    icon: suggested.iconKey,
    operations: suggested.operations,
  };
}

/** Automate's panel: choose, make or import a chain, run it on the files, review the results. */
export default function AutomatePanel(props: ToolPanelProps) {
  const { allTools, regularTools } = useToolRegistry();
  const registry = useWithOperations(allTools);
  const chooserRegistry = useMemo(
    () => (registry ? pickTools(registry, Object.keys(regularTools)) : null),
    [registry, regularTools],
  );
  if (!registry || !chooserRegistry) return <QuietLoading />;
  return <AutomateWorkspace {...props} registry={registry} chooserRegistry={chooserRegistry} />;
}

function pickTools(registry: AutomationRegistry, ids: readonly string[]): AutomationRegistry {
  return Object.fromEntries(ids.map((id) => [id, registry[id]]));
}

interface WorkspaceProps extends ToolPanelProps {
  registry: AutomationRegistry;
  chooserRegistry: AutomationRegistry;
}

function AutomateWorkspace({
  onPreviewFile,
  onComplete,
  onError,
  registry,
  chooserRegistry,
}: WorkspaceProps) {
  const { t } = useTranslation();
  const config = useMemo(() => automateOperation(registry), [registry]);
  const operation = useToolOperation(config);
  const files = useViewScopedFiles();
  const scope = useWorkbenchScope();
  const { automations, refresh } = useSavedAutomations();
  const { registerToolReset } = useToolWorkflowActions();

  const [view, setView] = useState<View>('selection');
  const [editing, setEditing] = useState<AutomationRecord | null>(null);
  const [editorKey, setEditorKey] = useState(0);
  const [chain, setChain] = useState<AutomationChain | null>(null);
  const [statuses, setStatuses] = useState<StepStatus[]>([]);
  const [importing, setImporting] = useState(false);
  const hasResults = operation.files.length > 0 || operation.downloadUrl !== null;

  const { resetResults, clearError } = operation;
  const toSelection = useCallback(() => {
    resetResults();
    clearError();
    onPreviewFile?.(null);
    setStatuses([]);
    setView('selection');
  }, [resetResults, clearError, onPreviewFile]);

  const reset = useRef(toSelection);
  reset.current = toSelection;
  useEffect(() => registerToolReset('automate', () => reset.current()), [registerToolReset]);

  const openCreation = (record: AutomationRecord | null) => {
    resetResults();
    setEditing(record);
    setEditorKey((key) => key + 1);
    setView('creation');
  };

  const openRun = (next: AutomationChain) => {
    if (chain !== next) resetResults();
    clearError();
    setChain(next);
    setStatuses(next.operations.map(() => ({ status: 'pending' })));
    setView('run');
  };

  const stepNames = (chain?.operations ?? []).map((step) => stepToolName(registry, stepOperation(step)));
  const chainReady = (chain?.operations ?? []).every((step) =>
    isStepReady(registry, {
      operation: stepOperation(step),
      parameters: typeof step === 'string' ? {} : step.parameters,
    }),
  );

  const setStatus = (index: number, status: StepStatus) =>
    setStatuses((all) => all.map((entry, at) => (at === index ? status : entry)));

  const run = async () => {
    if (!chain) return;
    setStatuses(chain.operations.map(() => ({ status: 'pending' })));
    const outputs = await operation.executeOperation(
      {
        automationConfig: chain,
        onStepStart: (index) => setStatus(index, { status: 'running' }),
        onStepComplete: (index) => setStatus(index, { status: 'completed' }),
        onStepError: (index, message) => setStatus(index, { status: 'error', error: message }),
      },
      files,
    );
    if (outputs.length > 0) onComplete?.(outputs);
  };

  const remove = async (record: AutomationRecord) => {
    try {
      await automationStorage.deleteAutomation(record.id);
      await refresh();
    } catch (error) {
      console.error('[automate] Delete failed:', error);
      onError?.(`${t('automate.delete.failed', 'Failed to delete automation: ')}${record.name}`);
    }
  };

  const copy = async (suggested: SuggestedAutomation) => {
    try {
      await automationStorage.saveAutomation({
        name: suggested.name,
        description: suggested.description,
        icon: suggested.iconKey,
        operations: suggested.operations,
      });
      await refresh();
    } catch (error) {
      console.error('[automate] Copy failed:', error);
      onError?.(`${t('automate.copy.failed', 'Failed to copy automation: ')}${suggested.name}`);
    }
  };

  return (
    <>
      {createToolFlow({
        files: { selectedFiles: files, isVisible: false },
        steps: [
          {
            title: t('automate.selection.title', 'Automation Selection'),
            isCollapsed: view !== 'selection',
            onCollapsedClick: toSelection,
            content: (
              <SelectionView
                registry={registry}
                automations={automations}
                onCreate={() => openCreation(null)}
                onImport={() => setImporting(true)}
                onRun={(automation) =>
                  openRun('iconKey' in automation ? chainOfSuggested(automation) : automation)
                }
                onEdit={(record) => openCreation(record)}
                onExport={(record) => download(exportAutomateJson(record))}
                onExportFolderScan={(record) => download(exportFolderScanJson(record, registry))}
                onDelete={(record) => void remove(record)}
                onCopy={(suggested) => void copy(suggested)}
              />
            ),
          },
          {
            title: editing
              ? t('automate.creation.editTitle', 'Edit Automation')
              : t('automate.creation.createTitle', 'Create Automation'),
            isVisible: view === 'creation',
            content: (
              <CreationView
                key={editorKey}
                registry={registry}
                chooserRegistry={chooserRegistry}
                existing={editing}
                onExport={(edited) => download(exportAutomateJson(edited))}
                onExportFolderScan={(edited) => download(exportFolderScanJson(edited, registry))}
                onSave={async (values) => {
                  try {
                    await saveChain(automationStorage, values, editing);
                  } catch (error) {
                    console.error('[automate] Save failed:', error);
                    return;
                  }
                  await refresh();
                  setView('selection');
                }}
              />
            ),
          },
          {
            title: t('files.title', 'Files'),
            isVisible: view === 'run',
            isCollapsed: hasResults,
            content: (
              <FilesStepContent
                selectedFiles={files}
                minFiles={1}
                workbenchFileCount={scope.workbenchFileCount}
              />
            ),
          },
          {
            title: t('automate.run.title', 'Run Automation'),
            isVisible: view === 'run',
            isCollapsed: hasResults,
            content: chain ? (
              <RunView
                name={chain.name ?? ''}
                stepNames={stepNames}
                statuses={statuses}
                running={operation.isLoading}
              />
            ) : null,
          },
        ],
        executeButton: {
          isVisible: view === 'run' && chain !== null,
          text: t('automate.run.button', 'Run Automation'),
          loadingText: t('automate.run.running', 'Running Automation...'),
          onClick: run,
          paramsValid: chainReady,
          disabled: operation.isLoading,
          testId: 'automation-run-button',
        },
        review: {
          isVisible: view === 'run' && hasResults,
          operation,
          title: t('automate.results.title', 'Automation Results'),
          onFileClick: (file) => onPreviewFile?.(file),
          onUndo: async () => {
            await operation.undoOperation();
            onPreviewFile?.(null);
          },
          notice: (
            <Button
              variant="light"
              onClick={() => {
                toSelection();
                onComplete?.([]);
              }}
              data-testid="automation-finish"
            >
              {t('automate.results.finish', 'Finish')}
            </Button>
          ),
        },
      })}
      {importing && (
        <ImportDialog
          registry={registry}
          onClose={() => setImporting(false)}
          onImported={refresh}
          onError={(message) => onError?.(message)}
        />
      )}
    </>
  );
}
