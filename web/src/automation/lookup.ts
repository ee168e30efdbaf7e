import type { AutomationRegistry, AutomationTool } from './types';

/** Own entries only: an identifier like "constructor" or "toString" names nothing. */
export function ownEntry<T>(table: Readonly<Partial<Record<string, T>>>, key: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
}

export function toolOf(registry: AutomationRegistry, id: string): AutomationTool | undefined {
  return ownEntry(registry, id);
}

/** A stored step is an object, or (in older records) the bare tool identifier. */
export function stepOperation(step: { operation: string } | string): string {
  return typeof step === 'string' ? step : step.operation;
}
