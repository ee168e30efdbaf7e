import type { ComponentType, ReactNode } from 'react';

import type { WorkbenchType } from '../navigation/workbench';
import type { ToolCategoryId } from './subcategories';
import type { ToolId } from './toolIds';

/** What the frame hands every tool panel. */
export interface ToolPanelProps {
  onPreviewFile?: (file: File | null) => void;
  onComplete?: (files: File[]) => void;
  onError?: (message: string) => void;
}

/** What an automation step's settings form receives. */
export interface AutomationSettingsProps<P = Record<string, unknown>> {
  parameters: P;
  onParameterChange: (key: string, value: unknown) => void;
  disabled?: boolean;
}

/** How a tool is introduced: the picker marks an "alpha" tool. */
export type ToolVersionStatus = 'alpha' | 'beta' | 'stable';

/** One tool as the picker, the address rules and the workflow see it. */
export interface ToolRegistryEntry {
  icon: ReactNode;
  /** Translated title. */
  name: string;
  /** Translated description. */
  description: string;
  /** The panel; null for tools that only switch the workbench, link tools and hidden tools. */
  component: ComponentType<ToolPanelProps> | null;
  categoryId: ToolCategoryId;
  /** One of the picker's groups; an unknown one still shows under its own name. */
  subcategoryId: string;
  /** Most files in tool mode: -1 or absent means no limit. */
  maxFiles?: number;
  /** Server endpoint keys the tool depends on. */
  endpoints: string[];
  /** Its work runs in the page: it needs no processing server. */
  runsInPage?: boolean;
  /**
   * Loads the tool framework's operation configuration, which automation runs;
   * absent when the panel does its own work. Loaded on use, so the start does
   * not load every tool's run settings.
   */
  loadOperation?: () => Promise<object>;
  automationSettings: ComponentType<AutomationSettingsProps> | null;
  synonyms: string[];
  /** false keeps the tool out of automations. */
  supportsAutomate?: boolean;
  workbench?: WorkbenchType;
  supportedFormats?: string[];
  /** Shown instead of the standard unavailable reason. */
  unavailableMessage?: string;
  /** The tool opens this address in a new browsing context. */
  link?: string;
  hiddenFromToolList?: boolean;
  /** Older and friendlier addresses that lead to the tool. */
  aliases?: readonly string[];
  versionStatus?: ToolVersionStatus;
}

export type ToolRegistry = Partial<Record<ToolId, ToolRegistryEntry>>;

/** The server's report for one endpoint key, and the whole map. */
export type { EndpointStatus as EndpointAvailabilityDetails, EndpointAvailabilityMap } from './availability';

export type ToolUnavailableReason =
  'disabledByAdmin' | 'missingDependency' | 'unknown' | 'serverNotInstalled';

export type ToolAvailability = { available: true } | { available: false; reason: ToolUnavailableReason };

export type ToolAvailabilityMap = Partial<Record<ToolId, ToolAvailability>>;

/** How the picker shows a tool that cannot be used now. */
export type ToolUnavailableStatus =
  'comingSoon' | 'missingDependency' | 'disabledByAdmin' | 'serverNotInstalled';

export interface ToolUnavailableInfo {
  status: ToolUnavailableStatus;
  /** The reason text, with its trailing colon. */
  text: string;
}
