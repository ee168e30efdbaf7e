import { Button, Progress, Stack, Text, Tooltip } from '@mantine/core';
import { useId } from 'react';
import { useTranslation } from 'react-i18next';

import { useNavigationState } from '../../../services/navigation/NavigationProvider';
import { useBackendStatus } from '../../../server/backendHealth';
import { serverGateReason, serverGateText } from '../../registry/serverGate';
import { useToolRegistry } from '../../../services/toolRegistry/toolRegistryContext';
import {
  disabledReasonText,
  executeDisabledReason,
  scopedButtonText,
  type DisabledReason,
} from '../toolFlowRules';
import type { WorkbenchScope } from '../useViewScopedFiles';

export interface ExecuteButtonDescription {
  text?: string;
  loadingText?: string;
  isVisible?: boolean;
  onClick: () => void | Promise<void>;
  endpointEnabled?: boolean | null;
  paramsValid?: boolean;
  disabled?: boolean;
  disabledReason?: DisabledReason | null;
  disableScopeHints?: boolean;
  testId?: string;
}

export interface ExecuteButtonProps extends ExecuteButtonDescription {
  isLoading: boolean;
  minFiles: number;
  selectedCount: number;
  scope: WorkbenchScope;
}

/** The run button: its scope in the label, and a tooltip saying why it cannot run. */
export function ExecuteButton(props: ExecuteButtonProps) {
  const { t } = useTranslation();
  const backend = useBackendStatus();
  const reasonId = useId();
  const { selectedTool } = useNavigationState();
  const runsInPage = useToolRegistry().getToolById(selectedTool)?.runsInPage === true;
  const serverWait = serverGateReason(backend, runsInPage);
  const { scope } = props;
  const reason = executeDisabledReason({
    disabledReason: props.disabledReason,
    endpointEnabled: props.endpointEnabled ?? undefined,
    selectedCount: props.selectedCount,
    minFiles: props.minFiles,
    paramsValid: props.paramsValid,
    workbenchIds: scope.workbenchFileCount,
    loadedFiles: scope.loadedFileCount,
  });
  const missing = scope.workbenchFileCount - scope.loadedFileCount;
  if (reason === 'filesLoading') {
    return (
      <Stack gap={4} data-testid={props.testId} data-disabled-reason={reason}>
        <Tooltip label={disabledReasonText(reason)}>
          <Progress
            value={missing > 1 ? (100 * scope.loadedFileCount) / scope.workbenchFileCount : 100}
            animated={missing <= 1}
            aria-label={disabledReasonText(reason)}
          />
        </Tooltip>
        {missing > 1 && (
          <Text size="xs" c="dimmed">
            {t('tool.filesLoadingCount', '{{loaded}} / {{total}} files loading...', {
              loaded: scope.loadedFileCount,
              total: scope.workbenchFileCount,
            })}
          </Text>
        )}
      </Stack>
    );
  }
  const isDisabled = Boolean(props.disabled) || reason !== null || serverWait !== null;
  const tooltip =
    serverWait !== null ? serverGateText(serverWait) : reason !== null ? disabledReasonText(reason) : null;
  const text = props.isLoading
    ? (props.loadingText ?? t('loading', 'Loading...'))
    : (props.text ?? t('submit', 'Submit'));
  const scoped = props.isLoading
    ? { label: text, note: null }
    : scopedButtonText({
        text,
        workbench: scope.workbench,
        workbenchFileCount: scope.workbenchFileCount,
        selectedCount: props.selectedCount,
        activeFileName: scope.activeFileName ?? undefined,
        disableScopeHints: props.disableScopeHints,
        reason,
      });
  return (
    <Stack gap={4}>
      <Tooltip label={tooltip} disabled={!isDisabled || tooltip === null} withArrow>
        {/* A disabled button takes no pointer events; its wrapper carries the tooltip. */}
        <div data-disabled-reason={reason ?? (serverWait === null ? '' : 'backend')}>
          <Button
            fullWidth
            loading={props.isLoading}
            disabled={isDisabled}
            onClick={() => void props.onClick()}
            data-testid={props.testId}
            aria-describedby={isDisabled && tooltip !== null ? reasonId : undefined}
          >
            {scoped.label}
          </Button>
        </div>
      </Tooltip>
      {/* The reason for assistive technology; sighted users get it from the one tooltip. */}
      {isDisabled && tooltip !== null && (
        <span id={reasonId} hidden>
          {tooltip}
        </span>
      )}
      {scoped.note && (
        <Text size="xs" c="dimmed" ta="center" data-testid="execute-scope-note">
          {scoped.note}
        </Text>
      )}
    </Stack>
  );
}
