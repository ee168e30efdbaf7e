import { createElement } from 'react';

import { toolSynonyms, type ToolRecord } from '../framework/defineTool';
import type { ToolRegistry, ToolRegistryEntry } from '../../services/toolRegistry/types';
import { TOOL_RECORDS } from './toolRecords';

type LazyText = 'name' | 'description' | 'synonyms' | 'unavailableMessage';

/**
 * Looks a text up when it is first read, then keeps it: the frame builds every tool's entry
 * at start but shows only a few names, and three lookups for each of some sixty tools were
 * a good part of its start. A value written over it replaces it.
 */
function lookUpOnRead<K extends LazyText>(
  entry: ToolRegistryEntry,
  key: K,
  lookUp: () => ToolRegistryEntry[K],
) {
  let value: ToolRegistryEntry[K];
  let known = false;
  Object.defineProperty(entry, key, {
    enumerable: true,
    configurable: true,
    get: () => {
      if (!known) {
        value = lookUp();
        known = true;
      }
      return value;
    },
    set: (next: ToolRegistryEntry[K]) => {
      value = next;
      known = true;
    },
  });
}

/** One tool as the frame reads it: texts looked up on first read, the icon drawn at the picker's size. */
export function toRegistryEntry(record: ToolRecord): ToolRegistryEntry {
  const entry: ToolRegistryEntry = {
    icon: createElement(record.icon, { size: '1.5rem', 'aria-hidden': true }),
    name: '',
    description: '',
    component: record.component,
    categoryId: record.category,
    subcategoryId: record.subcategory,
    endpoints: [...record.endpoints],
    automationSettings: record.automationSettings ?? null,
    synonyms: [],
    supportsAutomate: record.automation !== 'excluded',
  };
  lookUpOnRead(entry, 'name', () => record.name());
  lookUpOnRead(entry, 'description', () => record.description());
  lookUpOnRead(entry, 'synonyms', () => toolSynonyms(record));
  const unavailableMessage = record.unavailableMessage;
  if (unavailableMessage) lookUpOnRead(entry, 'unavailableMessage', () => unavailableMessage());
  if (record.operation) entry.loadOperation = record.operation;
  if (record.maxFiles !== undefined) entry.maxFiles = record.maxFiles;
  if (record.workbench) entry.workbench = record.workbench;
  if (record.supportedFormats) entry.supportedFormats = [...record.supportedFormats];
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
