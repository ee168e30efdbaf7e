import { stepOperation } from '../lookup';
import { overlayParameters } from '../params';
import { exportableParameters } from '../secrets';
import type { AutomationChain, AutomationRegistry } from '../types';
import { stepEndpoint } from './endpoints';
import { safeAutomationName } from './safeName';

export interface ExportedFile {
  fileName: string;
  text: string;
}

function steps(chain: AutomationChain) {
  return chain.operations.map((step) => ({
    operation: stepOperation(step),
    parameters: typeof step === 'string' ? {} : step.parameters,
  }));
}

/** The front end's own format; secrets blanked and files left out, so the file can be shared. */
export function exportAutomateJson(chain: AutomationChain): ExportedFile {
  const document = {
    name: chain.name,
    description: chain.description,
    icon: chain.icon,
    operations: steps(chain).map((step) => ({
      operation: step.operation,
      parameters: exportableParameters(step.operation, step.parameters),
    })),
  };
  return {
    fileName: `${safeAutomationName(chain.name)}.automate.json`,
    text: JSON.stringify(document, null, 2),
  };
}

/** The processing server's folder-scanning pipeline; the same care with secrets and files. */
export function exportFolderScanJson(chain: AutomationChain, registry: AutomationRegistry): ExportedFile {
  const pipeline = steps(chain).map((step) => {
    const endpoint = stepEndpoint(registry, step.operation, overlayParameters({}, step.parameters));
    if (endpoint === null) {
      console.warn(`[automation] No endpoint for "${step.operation}"; exported under its tool identifier`);
    }
    return {
      operation: endpoint ?? step.operation,
      parameters: { ...exportableParameters(step.operation, step.parameters), fileInput: 'automated' },
    };
  });
  const document: Record<string, unknown> = { name: chain.name };
  if (chain.description) document.description = chain.description;
  if (chain.icon) document.icon = chain.icon;
  Object.assign(document, {
    pipeline,
    _examples: {
      outputDir: '{outputFolder}/{folderName}',
      outputFileName: '{filename}-{pipelineName}-{date}-{time}',
    },
    outputDir: '{outputFolder}',
    outputFileName: '{filename}',
  });
  return {
    fileName: `${safeAutomationName(chain.name)}.folder-scan.json`,
    text: JSON.stringify(document, null, 2),
  };
}
