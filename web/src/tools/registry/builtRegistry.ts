import { createElement, type ComponentType } from 'react';

import { toolSynonyms } from '../framework/toolDefinition';
import { buildToolRegistry } from './buildToolRegistry';
import type { ToolId } from './toolIds';
import type { ToolPanelProps, ToolRegistry, ToolRegistryEntry } from './types';

/** The tools of this build as the frame reads them: catalogue rows joined with their modules. */
export function builtToolRegistry(): ToolRegistry {
  const registry: ToolRegistry = {};
  for (const tool of buildToolRegistry().allTools) {
    const entry: ToolRegistryEntry = {
      icon: createElement(tool.icon, { size: 20 }),
      name: tool.name(),
      description: tool.description(),
      component: tool.component as ComponentType<ToolPanelProps> | null,
      categoryId: tool.category,
      subcategoryId: tool.subcategory,
      maxFiles: tool.maxFiles,
      endpoints: [...tool.endpoints],
      operationConfig: tool.operationConfig ?? null,
      automationSettings: (tool.automationSettings ?? null) as ToolRegistryEntry['automationSettings'],
      synonyms: toolSynonyms(tool),
      supportsAutomate: tool.supportsAutomate,
      workbench: tool.workbench,
      supportedFormats: tool.supportedFormats ? [...tool.supportedFormats] : undefined,
      unavailableMessage: tool.unavailableMessage?.(),
      link: tool.link,
      hiddenFromToolList: tool.hiddenFromPicker,
    };
    registry[tool.id as ToolId] = entry;
  }
  return registry;
}
