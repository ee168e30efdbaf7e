import type { LucideIcon } from 'lucide-react';
import type { ComponentType, LazyExoticComponent } from 'react';

import type { ToolOperationConfig } from './operationBuilders';

/** What a tool panel receives from the frame. */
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

/**
 * A tool's own module: its icon, its texts (looked up when read, so a language
 * change shows at once), its panel and automation form (loaded on first use)
 * and its run. The registry joins it with the tool's row of the catalogue.
 */
export interface ToolDefinition {
  id: string;
  icon: LucideIcon;
  name: () => string;
  description: () => string;
  /** Comma-separated search words. */
  tags: () => string;
  component: LazyExoticComponent<ComponentType<ToolPanelProps>> | null;
  automationSettings?: LazyExoticComponent<ComponentType<AutomationSettingsProps>> | null;
  operationConfig?: ToolOperationConfig<never> | null;
  unavailableMessage?: () => string;
  supportedFormats?: readonly string[];
}

/** The search words of a tool: its tags split at commas, trimmed, empty ones dropped. */
export function toolSynonyms(definition: Pick<ToolDefinition, 'id' | 'tags'>): string[] {
  try {
    return definition
      .tags()
      .split(',')
      .map((word) => word.trim())
      .filter((word) => word !== '');
  } catch (error) {
    console.warn(`[Tags] Failed to get translated synonyms for tool ${definition.id}:`, error);
    return [];
  }
}
