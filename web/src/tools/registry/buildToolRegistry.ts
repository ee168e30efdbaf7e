import { createElement } from 'react';

import { toolSynonyms, type ToolRecord } from '../framework/defineTool';
import type { ToolRegistry, ToolRegistryEntry } from '../../services/toolRegistry/types';
import { TOOL_RECORDS } from './toolRecords';

/** One tool as the frame reads it: texts looked up now, the icon drawn at the picker's size. */
export function toRegistryEntry(record: ToolRecord): ToolRegistryEntry {
  const entry: ToolRegistryEntry = {
    icon: createElement(record.icon, { size: '1.5rem', 'aria-hidden': true }),
    name: record.name(),
    description: record.description(),
    component: record.component,
    categoryId: record.category,
    subcategoryId: record.subcategory,
    endpoints: [...record.endpoints],
    automationSettings: record.automationSettings ?? null,
    synonyms: toolSynonyms(record),
    supportsAutomate: record.automation !== 'excluded',
  };
  if (record.operation) entry.loadOperation = record.operation;
  if (record.maxFiles !== undefined) entry.maxFiles = record.maxFiles;
  if (record.workbench) entry.workbench = record.workbench;
  if (record.supportedFormats) entry.supportedFormats = [...record.supportedFormats];
  if (record.unavailableMessage) entry.unavailableMessage = record.unavailableMessage();
  if (record.link) entry.link = record.link;
  if (record.hiddenFromPicker) entry.hiddenFromToolList = true;
  if (record.runsInPage) entry.runsInPage = true;
  if (record.aliases) entry.aliases = record.aliases;
  return entry;
}

/** Every tool of the build, keyed by id in registry order, made from the tools' records alone. */
export function buildToolRegistry(records: readonly ToolRecord[] = TOOL_RECORDS): ToolRegistry {
  const registry: ToolRegistry = {};
  for (const record of records) registry[record.id] = toRegistryEntry(record);
  return registry;
}
