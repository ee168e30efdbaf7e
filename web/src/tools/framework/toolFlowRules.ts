/** The rules of a tool panel's steps and execute button, apart from their drawing. */

import { translate } from '../../i18n/translate';

export interface FlowStepVisibility {
  filesVisible: boolean;
  settingsVisible: readonly boolean[];
  reviewVisible: boolean;
  forceStepNumbers?: boolean;
  /** A step that asks for its number. */
  anyStepAsksForNumber?: boolean;
}

export interface FlowStepNumbers {
  files: number | null;
  settings: Array<number | null>;
  review: number | null;
  showNumbers: boolean;
}

/**
 * Every visible step gets the next number from 1; numbers show when forced,
 * asked for, or when at least three visible steps besides the review exist.
 */
export function numberFlowSteps(flow: FlowStepVisibility): FlowStepNumbers {
  let next = 1;
  const take = (visible: boolean) => (visible ? next++ : null);
  const files = take(flow.filesVisible);
  const settings = flow.settingsVisible.map(take);
  const review = take(flow.reviewVisible);
  const countedSteps = (flow.filesVisible ? 1 : 0) + flow.settingsVisible.filter(Boolean).length;
  return {
    files,
    settings,
    review,
    showNumbers: Boolean(flow.forceStepNumbers || flow.anyStepAsksForNumber || countedSteps >= 3),
  };
}

export type DisabledReason =
  'endpointUnavailable' | 'filesLoading' | 'noFiles' | 'invalidParams' | 'viewerMode';

export interface ExecuteButtonState {
  disabledReason?: DisabledReason | null;
  endpointEnabled?: boolean;
  selectedCount: number;
  minFiles: number;
  paramsValid?: boolean;
  /** Workbench ids against files whose bytes have arrived. */
  workbenchIds: number;
  loadedFiles: number;
}

export function executeDisabledReason(state: ExecuteButtonState): DisabledReason | null {
  let reason: DisabledReason | null = state.disabledReason ?? null;
  if (!reason && state.endpointEnabled === false) reason = 'endpointUnavailable';
  if (!reason && state.selectedCount < state.minFiles) reason = 'noFiles';
  if (!reason && state.paramsValid === false) reason = 'invalidParams';
  if (state.workbenchIds > state.loadedFiles && reason !== 'endpointUnavailable') reason = 'filesLoading';
  return reason;
}

export function disabledReasonText(reason: DisabledReason): string {
  switch (reason) {
    case 'endpointUnavailable':
      return translate('tool.endpointUnavailable', 'This tool is unavailable on your server.');
    case 'filesLoading':
      return translate('tool.filesLoading', 'Files are still loading, please wait.');
    case 'noFiles':
      return translate('tool.noFiles', 'Add a file to get started.');
    case 'invalidParams':
      return translate('tool.invalidParams', 'Fill in the required settings.');
    case 'viewerMode':
      return translate('tool.viewerMode', 'Switch to the file editor to select multiple files.');
  }
}

export interface ScopeInput {
  text: string;
  workbench: 'viewer' | 'pageEditor' | 'fileEditor' | string;
  workbenchFileCount: number;
  selectedCount: number;
  activeFileName?: string;
  disableScopeHints?: boolean;
  reason: DisabledReason | null;
}

export interface ScopedButtonText {
  label: string;
  /** The line below the button, if any. */
  note: string | null;
}

/** The button text with the scope the run will cover. */
export function scopedButtonText(input: ScopeInput): ScopedButtonText {
  if (input.disableScopeHints || input.reason === 'viewerMode') return { label: input.text, note: null };
  if (input.workbench === 'viewer' && input.workbenchFileCount > 1) {
    return {
      label: `${input.text} (${translate('tool.scopeThisFile', 'this file')})`,
      note: translate('tool.onlyApplyingTo', 'Only applying to: {{fileName}}', {
        fileName: input.activeFileName ?? '',
      }),
    };
  }
  if (input.workbench !== 'viewer' && input.selectedCount > 1) {
    return {
      label: `${input.text} (${input.selectedCount} ${translate('tool.scopeFiles', 'files')})`,
      note: null,
    };
  }
  if (input.workbench === 'fileEditor' && input.workbenchFileCount > 0 && input.selectedCount === 0) {
    return {
      label: input.text,
      note: translate('tool.selectFilesHint', 'Select files in Active Files to run this tool'),
    };
  }
  return { label: input.text, note: null };
}
