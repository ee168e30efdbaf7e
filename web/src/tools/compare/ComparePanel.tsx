import {
  Alert,
  Button,
  Group,
  Modal,
  NumberInput,
  Progress,
  SegmentedControl,
  Select,
  Stack,
  Text,
} from '@mantine/core';
import { ArrowUpDown } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { ExecuteButton } from '../framework/flow/ExecuteButton';
import { ToolStep } from '../framework/flow/ToolStep';
import { useWorkbenchScope } from '../framework/useViewScopedFiles';
import { downloadBlob } from '../../lib/downloadFile';
import { parametersValid, type CompareMode } from './operation/resultTypes';
import { statusText } from './statusText';
import { useCompareTool } from './useCompareTool';

type Question = 'swap' | 'clear' | null;

/** The compare tool's panel: the two documents, the mode and its settings, and the run. */
export default function ComparePanel() {
  const { t } = useTranslation();
  const { state, operation, workbenchPdfs, showWorkbench } = useCompareTool();
  const scope = useWorkbenchScope(true);
  const [question, setQuestion] = useState<Question>(null);
  const { parameters, status } = state;
  const running = status === 'extracting' || status === 'analyzing';
  const options = workbenchPdfs.pdfs.map((pdf) => ({ value: pdf.id, label: pdf.name }));

  const run = (next = operation.getState().parameters) => {
    showWorkbench();
    void operation.executeOperation(next, workbenchPdfs.files);
  };
  const swap = () => {
    const next = {
      ...parameters,
      baseFileId: parameters.comparisonFileId,
      comparisonFileId: parameters.baseFileId,
    };
    operation.setParameters(next);
    run(next);
  };
  const clear = () => window.dispatchEvent(new Event('compare:clear-selected'));
  const setParameter = (changes: Partial<typeof parameters>) => {
    operation.setParameters(changes);
    if (!running) operation.resetResults();
  };

  return (
    <Stack gap={0} data-testid="compare-panel">
      <ToolStep title={t('compare.files.title', 'Files')} number={1}>
        <Select
          label={t('compare.base.label', 'Original PDF')}
          placeholder={t('compare.base.placeholder', 'Choose the original')}
          data={options}
          value={parameters.baseFileId}
          onChange={(value) =>
            setParameter({
              baseFileId: value,
              comparisonFileId: parameters.comparisonFileId === value ? null : parameters.comparisonFileId,
            })
          }
          data-testid="compare-base-slot"
          allowDeselect={false}
        />
        <Select
          label={t('compare.comparison.label', 'Edited PDF')}
          placeholder={
            parameters.baseFileId
              ? t('compare.comparison.placeholder', 'Choose the edited version')
              : t('compare.comparison.needsBase', 'Choose the original first')
          }
          data={options.filter((option) => option.value !== parameters.baseFileId)}
          value={parameters.comparisonFileId}
          disabled={!parameters.baseFileId}
          onChange={(value) => setParameter({ comparisonFileId: value })}
          data-testid="compare-comparison-slot"
          allowDeselect={false}
        />
        <Group gap="xs">
          <Button
            size="xs"
            variant="default"
            leftSection={<ArrowUpDown size={14} />}
            disabled={!parametersValid(parameters)}
            onClick={() => setQuestion('swap')}
            data-testid="compare-swap"
          >
            {t('compare.swap.label', 'Swap')}
          </Button>
          <Button
            size="xs"
            variant="default"
            disabled={!parameters.baseFileId && !parameters.comparisonFileId}
            onClick={() => setQuestion('clear')}
            data-testid="compare-clear"
          >
            {t('compare.clearSelected', 'Clear selected')}
          </Button>
        </Group>
      </ToolStep>
      <ToolStep title={t('compare.mode.title', 'Comparison')} number={2}>
        <SegmentedControl
          value={parameters.mode}
          onChange={(value) => setParameter({ mode: value as CompareMode })}
          data={[
            { value: 'text', label: t('compare.mode.text', 'Text') },
            { value: 'pixel', label: t('compare.mode.pixel', 'Pixel') },
          ]}
          data-testid="compare-mode"
        />
        {parameters.mode === 'pixel' && (
          <>
            <NumberInput
              label={t('compare.pixel.dpi', 'Resolution (DPI)')}
              description={t('compare.pixel.dpiHint', 'Higher resolutions need much more memory.')}
              min={72}
              max={300}
              step={10}
              clampBehavior="strict"
              allowDecimal={false}
              value={parameters.pixelDpi}
              onChange={(value) => typeof value === 'number' && setParameter({ pixelDpi: value })}
              data-testid="compare-dpi"
            />
            <NumberInput
              label={t('compare.pixel.threshold', 'Color threshold')}
              description={t('compare.pixel.thresholdHint', 'Smaller values notice fainter differences.')}
              min={0}
              max={1}
              step={0.05}
              decimalScale={2}
              clampBehavior="strict"
              value={parameters.pixelThreshold}
              onChange={(value) => typeof value === 'number' && setParameter({ pixelThreshold: value })}
              data-testid="compare-threshold"
            />
          </>
        )}
      </ToolStep>
      <Stack gap="xs" p="sm">
        <ExecuteButton
          text={t('compare.run', 'Compare')}
          loadingText={t('compare.running', 'Comparing...')}
          onClick={() => run()}
          isLoading={running}
          paramsValid={parametersValid(parameters)}
          minFiles={1}
          selectedCount={parametersValid(parameters) ? 2 : 0}
          scope={scope}
          disableScopeHints
          testId="compare-run"
        />
        {running && (
          <Button
            size="xs"
            variant="subtle"
            color="red"
            onClick={() => operation.cancelOperation()}
            data-testid="compare-cancel"
          >
            {t('cancel', 'Cancel')}
          </Button>
        )}
        {running && state.progress && (
          <Progress value={(100 * state.progress.pageNumber) / state.progress.totalPages} size="sm" />
        )}
        {status !== 'idle' && (
          <Text size="sm" c="dimmed" ta="center" data-testid="compare-status" data-status={status}>
            {statusText(status)}
          </Text>
        )}
        {state.errorMessage && (
          <Alert color="red" variant="light" data-testid="compare-error">
            {state.errorMessage}
          </Alert>
        )}
        {state.result && (
          <Button size="xs" variant="default" onClick={showWorkbench} data-testid="compare-show-view">
            {t('compare.showView', 'Show comparison')}
          </Button>
        )}
        {state.summaryFile && (
          <Button
            size="xs"
            variant="light"
            onClick={() => state.summaryFile && void downloadBlob(state.summaryFile, state.summaryFile.name)}
            data-testid="compare-summary"
          >
            {t('compare.summary.download', 'Download summary')}
          </Button>
        )}
      </Stack>
      <Modal
        opened={question !== null}
        onClose={() => setQuestion(null)}
        title={
          question === 'swap'
            ? t('compare.swap.confirm', 'Re-run comparison?')
            : t('compare.clear.confirm', 'Clear selected PDFs?')
        }
        centered
      >
        <Group justify="flex-end">
          <Button variant="default" onClick={() => setQuestion(null)}>
            {t('no', 'No')}
          </Button>
          <Button
            data-testid="compare-confirm"
            onClick={() => {
              const asked = question;
              setQuestion(null);
              if (asked === 'swap') swap();
              else clear();
            }}
          >
            {t('yes', 'Yes')}
          </Button>
        </Group>
      </Modal>
    </Stack>
  );
}
