import { translate } from '../../i18n/translate';
import { toolOf } from '../../automation/lookup';
import type { AutomationRegistry } from '../../automation/types';

/** A step's tool as the user reads it: the registry's name, else a translated title, else the identifier. */
export function stepToolName(registry: AutomationRegistry, operation: string): string {
  const name = toolOf(registry, operation)?.name;
  if (name) return name;
  return translate(`${operation}.title`, operation); // extract-ignore: keys come from tool identifiers
}
