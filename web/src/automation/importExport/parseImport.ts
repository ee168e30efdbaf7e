import { toolOf } from '../lookup';
import { plainParameters } from '../params';
import type { AutomationOperation, AutomationRegistry, NewAutomation } from '../types';
import { endpointOfConfig } from './endpoints';

export type ImportFormat = 'automate' | 'folderScanning';

export type ImportResult =
  | { ok: true; format: ImportFormat; automation: NewAutomation; unmapped: string[] }
  | { ok: false; error: string };

type Json = Record<string, unknown>;

const isObject = (value: unknown): value is Json =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

const failure = (error: string): ImportResult => ({ ok: false, error });

/** Deeper than any tool's parameters; copying, storing and exporting them recurse. */
const MAX_PARAMETER_DEPTH = 64;

/** Whether a parsed value nests deeper than `limit`, found without recursion. */
function nestsDeeper(value: unknown, limit: number): boolean {
  const pending: [unknown, number][] = [[value, 1]];
  for (let next = pending.pop(); next; next = pending.pop()) {
    const [item, depth] = next;
    if (item === null || typeof item !== 'object') continue;
    if (depth > limit) return true;
    for (const child of Object.values(item)) pending.push([child, depth + 1]);
  }
  return false;
}

interface Words {
  config: string;
  list: 'operations' | 'pipeline';
}

const AUTOMATE: Words = { config: 'Invalid automation config', list: 'operations' };
const FOLDER: Words = { config: 'Invalid folder scanning config', list: 'pipeline' };

/** A folder-scanning step names a server path: the tool whose endpoint gives that path. */
function toolForPath(registry: AutomationRegistry, path: string, parameters: Json): string | null {
  const ids = Object.keys(registry);
  const byText = ids.find((id) => endpointOfConfig(toolOf(registry, id)?.operationConfig) === path);
  if (byText) return byText;
  const byRule = ids.find((id) => {
    const endpoint = endpointOfConfig(toolOf(registry, id)?.operationConfig);
    if (typeof endpoint !== 'function') return false;
    try {
      return endpoint(parameters) === path;
    } catch {
      return false;
    }
  });
  return byRule ?? null;
}

function parseSteps(
  data: unknown,
  words: Words,
  registry: AutomationRegistry,
): { operations: AutomationOperation[]; unmapped: string[] } | string {
  if (!isObject(data)) return `${words.config}: expected JSON object`;
  const list = data[words.list];
  if (!Array.isArray(list)) return `${words.config}: missing '${words.list}' array`;
  const operations: AutomationOperation[] = [];
  const unmapped: string[] = [];
  for (const [index, entry] of list.entries()) {
    if (!isObject(entry)) return `${words.config}: ${words.list}[${index}] is not an object`;
    const named = entry.operation;
    if (typeof named !== 'string' || named === '')
      return `${words.config}: ${words.list}[${index}].operation must be a non-empty string`;
    if (nestsDeeper(entry.parameters, MAX_PARAMETER_DEPTH))
      return `${words.config}: ${words.list}[${index}].parameters nest deeper than ${MAX_PARAMETER_DEPTH} levels`;
    const parameters = plainParameters(entry.parameters);
    let operation = named;
    if (words === FOLDER) {
      delete parameters.fileInput;
      if (!toolOf(registry, named)) operation = toolForPath(registry, named, parameters) ?? named;
    }
    if (!toolOf(registry, operation)) unmapped.push(operation);
    operations.push({ operation, parameters });
  }
  return { operations, unmapped };
}

function finish(data: Json, format: ImportFormat, words: Words, registry: AutomationRegistry): ImportResult {
  const steps = parseSteps(data, words, registry);
  if (typeof steps === 'string') return failure(steps);
  const name = typeof data.name === 'string' && data.name.trim() !== '' ? data.name : 'Imported Automation';
  const automation: NewAutomation = {
    name,
    description: typeof data.description === 'string' ? data.description : '',
    operations: steps.operations,
  };
  if (typeof data.icon === 'string' && data.icon !== '') automation.icon = data.icon;
  return { ok: true, format, automation, unmapped: steps.unmapped };
}

export function parseAutomateConfig(data: unknown, registry: AutomationRegistry): ImportResult {
  if (!isObject(data)) return failure(`${AUTOMATE.config}: expected JSON object`);
  return finish(data, 'automate', AUTOMATE, registry);
}

export function parseFolderScanningConfig(data: unknown, registry: AutomationRegistry): ImportResult {
  if (!isObject(data)) return failure(`${FOLDER.config}: expected JSON object`);
  return finish(data, 'folderScanning', FOLDER, registry);
}

/** Reads an automation file in either format; the format is told by which list it holds. */
export function parseAutomationImport(text: string, registry: AutomationRegistry): ImportResult {
  let data: unknown;
  try {
    data = JSON.parse(text.trim());
  } catch (error) {
    return failure(`File is not valid JSON: ${error instanceof Error ? error.message : String(error)}`);
  }
  const record = isObject(data) ? data : {};
  const hasPipeline = Array.isArray(record.pipeline);
  const hasOperations = Array.isArray(record.operations);
  if (hasPipeline && !hasOperations) return parseFolderScanningConfig(data, registry);
  if (hasOperations && !hasPipeline) return parseAutomateConfig(data, registry);
  return failure(
    'Unrecognized JSON shape. Expected an Automate config (operations[]) or a Folder Scanning config (pipeline[]).',
  );
}
