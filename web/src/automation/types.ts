/** One step as stored: a tool identifier and that tool's parameters. */
export interface AutomationOperation {
  operation: string;
  parameters: Record<string, unknown>;
}

/** A saved chain of tool steps. */
export interface AutomationRecord {
  id: string;
  name: string;
  description: string;
  /** An icon key; absent means the settings icon. */
  icon?: string;
  operations: AutomationOperation[];
  createdAt: string;
  updatedAt: string;
}

/** What a caller hands over to be stored: the record without its id and dates. */
export type NewAutomation = Omit<AutomationRecord, 'id' | 'createdAt' | 'updatedAt'>;

/** The chain a run or an export works on; a record, or a chain still being edited. */
export interface AutomationChain {
  name?: string;
  description?: string;
  icon?: string;
  operations: ReadonlyArray<AutomationOperation | string>;
}

/** What automation needs to know of one tool; a registry entry satisfies it. */
export interface AutomationTool {
  name?: string;
  description?: string;
  subcategoryId?: string;
  operationConfig?: object | null;
  automationSettings?: unknown;
  supportsAutomate?: boolean;
  hiddenFromToolList?: boolean;
}

/** Tools by identifier, in registry order. */
export type AutomationRegistry = Readonly<Partial<Record<string, AutomationTool>>>;
