import type { LucideIcon } from 'lucide-react';
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

import type { WorkbenchType } from '../../services/navigation/workbench';
import type { ToolCategoryId } from '../../services/toolRegistry/subcategories';
import type { ToolId } from '../../services/toolRegistry/toolIds';
import type { AutomationSettingsProps, ToolPanelProps } from '../../services/toolRegistry/types';
import type { ToolSettingsProps } from '../shared/settingsProps';
import type { AnyToolOperation, ToolOperationConfig } from './operationBuilders';

/** How a tool takes part in automations: with a settings form, without one, or not at all. */
export type ToolAutomation = 'form' | 'no' | 'excluded';

/**
 * Everything the application knows of one tool, kept in the tool's own folder:
 * its catalogue row, its addresses, its texts (looked up when read, so a
 * language change shows at once), and loaders for its panel, its automation
 * form and its run, so that none of them loads before the tool is used.
 */
export interface ToolDescription<P> {
  id: ToolId;
  icon: LucideIcon;
  name: () => string;
  description: () => string;
  /** Comma-separated search words. */
  tags: () => string;
  category: ToolCategoryId;
  subcategory: string;
  /** Most files in tool mode: -1 means any number; absent, no limit given. */
  maxFiles?: number;
  /** The server's endpoint keys the tool depends on. */
  endpoints: readonly string[];
  automation: ToolAutomation;
  workbench?: WorkbenchType;
  /** The tool is an address to open rather than a panel. */
  link?: string;
  hiddenFromPicker?: boolean;
  /** Its work runs in the page and sends nothing to the processing server. */
  runsInPage?: boolean;
  /** Older and friendlier addresses that lead to the tool. */
  aliases?: readonly string[];
  /** The panel; null for a tool that only switches the workbench, links away or has no panel. */
  component: LazyExoticComponent<ComponentType<ToolPanelProps>> | null;
  automationSettings?: LazyExoticComponent<ComponentType<AutomationSettingsProps>> | null;
  /** The run automation uses, loaded on first use. */
  operation?: () => Promise<ToolOperationConfig<P>>;
  unavailableMessage?: () => string;
  supportedFormats?: readonly string[];
}

/** A tool's record as the registry reads it: its operation's parameter type forgotten. */
export type ToolRecord = Omit<ToolDescription<never>, 'operation'> & {
  operation?: () => Promise<AnyToolOperation>;
};

/** A tool's record, checked against its own operation's parameter type. */
export function defineTool<P>(description: ToolDescription<P>): ToolRecord {
  return description;
}

/**
 * A tool's settings form as its automation form, fetched with the form when a
 * step is first configured rather than with the tool's record.
 */
export function lazyAutomationForm<P extends object>(
  load: () => Promise<[ComponentType<ToolSettingsProps<P>>, P]>,
): LazyExoticComponent<ComponentType<AutomationSettingsProps>> {
  return lazy(() =>
    Promise.all([load(), import('../shared/automationForm')]).then(
      ([[Settings, defaults], { automationForm }]) => ({
        default: automationForm(Settings, defaults),
      }),
    ),
  );
}

/** The search words of a tool: its tags split at commas, trimmed, empty ones dropped. */
export function toolSynonyms(record: { id: string; tags: () => string }): string[] {
  try {
    return record
      .tags()
      .split(',')
      .map((word) => word.trim())
      .filter((word) => word !== '');
  } catch (error) {
    console.warn(`[Tags] Failed to get translated synonyms for tool ${record.id}:`, error);
    return [];
  }
}
