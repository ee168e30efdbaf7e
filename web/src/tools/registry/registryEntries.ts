import { createElement } from 'react';

import { toolSynonyms } from '../framework/toolDefinition';
import type { ToolEntry } from './buildToolRegistry';
import { isToolId } from '../../services/toolRegistry/toolIds';
import type { ToolRegistry, ToolRegistryEntry } from '../../services/toolRegistry/types';

/** One tool as the frame reads it: texts looked up now, the icon drawn at the picker's size. */
export function toRegistryEntry(entry: ToolEntry): ToolRegistryEntry {
  const registryEntry: ToolRegistryEntry = {
    icon: createElement(entry.icon, { size: '1.5rem', 'aria-hidden': true }),
    name: entry.name(),
    description: entry.description(),
    component: entry.component as ToolRegistryEntry['component'],
    categoryId: entry.category,
    subcategoryId: entry.subcategory,
    endpoints: [...entry.endpoints],
    operationConfig: entry.operationConfig ?? null,
    automationSettings: (entry.automationSettings ?? null) as ToolRegistryEntry['automationSettings'],
    synonyms: toolSynonyms(entry),
    supportsAutomate: entry.supportsAutomate,
  };
  if (entry.maxFiles !== undefined) registryEntry.maxFiles = entry.maxFiles;
  if (entry.workbench) registryEntry.workbench = entry.workbench;
  if (entry.supportedFormats) registryEntry.supportedFormats = [...entry.supportedFormats];
  if (entry.unavailableMessage) registryEntry.unavailableMessage = entry.unavailableMessage();
  if (entry.link) registryEntry.link = entry.link;
  if (entry.hiddenFromPicker) registryEntry.hiddenFromToolList = true;
  if (entry.runsInPage) registryEntry.runsInPage = true;
  return registryEntry;
}

/** Every tool of the build, keyed by id in catalogue order. */
export function toRegistry(entries: readonly ToolEntry[]): ToolRegistry {
  const registry: ToolRegistry = {};
  for (const entry of entries) if (isToolId(entry.id)) registry[entry.id] = toRegistryEntry(entry);
  return registry;
}
