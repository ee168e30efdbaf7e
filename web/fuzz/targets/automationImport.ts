import { exportAutomateJson, exportFolderScanJson } from '../../src/automation/importExport/exportFormats';
import { parseAutomationImport } from '../../src/automation/importExport/parseImport';
import { suggestedAutomations } from '../../src/automation/suggested';
import type { AutomationRegistry } from '../../src/automation/types';
import { decode, encode, expectThat, type FuzzTarget } from '../target';

/** Tools with a fixed endpoint and one whose endpoint depends on the step's parameters. */
const REGISTRY: AutomationRegistry = {
  compress: { name: 'Compress', operationConfig: { endpoint: '/api/v1/misc/compress-pdf' } },
  sanitize: { name: 'Sanitise', operationConfig: { endpoint: '/api/v1/security/sanitize-pdf' } },
  convert: {
    name: 'Convert',
    operationConfig: {
      endpoint: (parameters: Record<string, unknown>) =>
        `/api/v1/convert/${String(parameters.fromExtension)}/${String(parameters.toExtension)}`,
    },
  },
};

export const automationImport: FuzzTarget = {
  name: 'automation-import',
  maxLength: 256 * 1024,
  tokens: [
    '{',
    '}',
    '[',
    ']',
    '"a":',
    '{"a":',
    '"parameters":{',
    '"operation":"compress"',
    ',',
    '"x"',
    '1e999',
    'null',
    '\\u0000',
    '"__proto__":{}',
  ],
  async seeds() {
    const seeds: Uint8Array[] = [];
    for (const suggested of suggestedAutomations()) {
      const chain = {
        name: suggested.name,
        description: suggested.description,
        operations: suggested.operations,
      };
      seeds.push(encode(exportAutomateJson(chain).text));
      seeds.push(encode(exportFolderScanJson(chain, REGISTRY).text));
    }
    return seeds;
  },
  run(input) {
    const result = parseAutomationImport(decode(input), REGISTRY);
    expectThat(typeof result.ok === 'boolean', 'the import answers ok or an error');
    // What is imported is stored and exported again: it must be plain, writable data.
    if (result.ok) JSON.stringify(result.automation);
  },
};
