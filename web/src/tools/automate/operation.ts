import { automationProcessor, type AutomateParameters } from '../../automation/run/automationProcessor';
import type { AutomationRegistry } from '../../automation/types';
import { customOperation, type CustomConfig } from '../framework/operationBuilders';

/** The run of a chain, as one ordinary tool run over the whole registry's tools. */
export function automateOperation(registry: AutomationRegistry): CustomConfig<AutomateParameters> {
  return customOperation<AutomateParameters>({
    operationType: 'automate',
    endpoint: null,
    defaultParameters: { automationConfig: null },
    customProcessor: (parameters, inputs) => automationProcessor(parameters, inputs, registry),
  });
}
