import { Paper, Stack, Text, Group, Tooltip } from '@mantine/core';
import { Info } from 'lucide-react';
import { useEffect, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import type { TarnwellFile } from '../../files/model/types';
import { ExecuteButton, type ExecuteButtonDescription } from './flow/ExecuteButton';
import { FilesStepContent } from './flow/FilesStep';
import { toolFlowSelectionSeam } from '../../services/toolWorkflow/flowSelection';
import { ReviewContent, RunErrorAlert, type ReviewDescription } from './flow/ReviewStep';
import { ToolStep } from './flow/ToolStep';
import { numberFlowSteps } from './toolFlowRules';
import { useWorkbenchScope } from './useViewScopedFiles';

export interface FlowTitle {
  title: string;
  tooltip?: ReactNode;
  description?: ReactNode;
}

export interface FlowFilesStep {
  selectedFiles: readonly TarnwellFile[];
  isCollapsed?: boolean;
  minFiles?: number;
  onCollapsedClick?: () => void;
  isVisible?: boolean;
}

export interface FlowStep {
  title: string;
  isVisible?: boolean;
  isCollapsed?: boolean;
  onCollapsedClick?: () => void;
  tooltip?: ReactNode;
  helpText?: ReactNode;
  /** Number this step even when the panel would not. */
  showNumber?: boolean;
  content: ReactNode;
}

export interface ToolFlowDescription {
  title?: FlowTitle;
  files: FlowFilesStep;
  steps: FlowStep[];
  preview?: ReactNode;
  executeButton?: ExecuteButtonDescription;
  belowExecuteButton?: ReactNode;
  review: ReviewDescription;
  forceStepNumbers?: boolean;
  /** Views whose viewer scope the tool ignores read the selected files. */
  ignoreViewerScope?: boolean;
}

function FlowTitleBlock({ title, tooltip, description }: FlowTitle) {
  return (
    <Stack gap={6} px="sm">
      <Group gap="xs" wrap="nowrap">
        <Text fw={700}>{title}</Text>
        {tooltip && (
          <Tooltip label={tooltip} multiline w={280} withArrow>
            <Info size={16} />
          </Tooltip>
        )}
      </Group>
      {description && (
        <Paper bg="var(--mantine-color-default-hover)" p="xs" radius="sm">
          <Text size="sm">{description}</Text>
        </Paper>
      )}
    </Stack>
  );
}

function ToolFlow({ description }: { description: ToolFlowDescription }) {
  const { t } = useTranslation();
  const { files, steps, review, executeButton } = description;
  const scope = useWorkbenchScope(description.ignoreViewerScope);
  const filesVisible = files.isVisible !== false;
  const visibleSteps = steps.map((step) => step.isVisible !== false);
  const numbers = numberFlowSteps({
    filesVisible,
    settingsVisible: visibleSteps,
    reviewVisible: review.isVisible,
    forceStepNumbers: description.forceStepNumbers,
  });
  const numberFor = (assigned: number | null, asks = false) =>
    assigned !== null && (numbers.showNumbers || asks) ? assigned : null;
  const minFiles = files.minFiles ?? 1;
  // Files still loading are not left out: the tool has not seen them yet.
  const loadedIds = new Set(scope.files.map((file) => file.fileId));

  const selectedKey = files.selectedFiles.map((file) => file.fileId).join(',');
  const published = !review.isVisible && filesVisible ? selectedKey : null;
  useEffect(() => {
    toolFlowSelectionSeam.set(published === null ? null : published === '' ? [] : published.split(','));
  }, [published]);
  useEffect(() => () => toolFlowSelectionSeam.set(null), []);

  const showExecute = executeButton && executeButton.isVisible !== false && !review.isVisible;
  return (
    <Stack gap={0} data-testid="tool-flow">
      {description.title && <FlowTitleBlock {...description.title} />}
      {filesVisible && (
        <ToolStep
          title={t('files.title', 'Files')}
          number={numberFor(numbers.files)}
          isCollapsed={files.isCollapsed}
          onCollapsedClick={files.onCollapsedClick}
          testId="flow-step-files"
          tourId="tool-files-step"
        >
          <FilesStepContent
            selectedFiles={files.selectedFiles}
            scopedStubs={scope.stubs.filter((stub) => loadedIds.has(stub.id))}
            minFiles={minFiles}
            workbenchFileCount={scope.workbenchFileCount}
          />
        </ToolStep>
      )}
      {steps.map((step, index) =>
        visibleSteps[index] ? (
          <ToolStep
            key={`${index}-${step.title}`}
            title={step.title}
            number={numberFor(numbers.settings[index] ?? null, step.showNumber)}
            isCollapsed={step.isCollapsed}
            onCollapsedClick={step.onCollapsedClick}
            tooltip={step.tooltip}
            helpText={step.helpText}
            testId="flow-step"
            tourId={index === 0 ? 'tool-settings' : undefined}
          >
            {step.content}
          </ToolStep>
        ) : null,
      )}
      {!review.isVisible && files.selectedFiles.length > 0 && description.preview}
      {showExecute && (
        <Stack gap="xs" p="sm" data-tour="tool-run">
          <ExecuteButton
            {...executeButton}
            isLoading={review.operation.isLoading}
            minFiles={minFiles}
            selectedCount={files.selectedFiles.length}
            scope={scope}
          />
          {review.operation.isLoading && review.operation.status && (
            <Text size="xs" c="dimmed" ta="center" data-testid="run-status">
              {review.operation.status}
            </Text>
          )}
          <RunErrorAlert operation={review.operation} />
        </Stack>
      )}
      {showExecute && description.belowExecuteButton}
      {review.isVisible && (
        <ToolStep
          title={review.title ?? t('review', 'Review')}
          number={numberFor(numbers.review)}
          noPadding
          testId="flow-step-review"
        >
          <ReviewContent {...review} />
        </ToolStep>
      )}
    </Stack>
  );
}

/** A tool panel from one description: Files, the numbered settings steps, the run button and the review. */
export function createToolFlow(description: ToolFlowDescription): ReactNode {
  return <ToolFlow description={description} />;
}
