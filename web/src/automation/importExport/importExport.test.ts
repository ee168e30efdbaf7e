// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { FAKE_REGISTRY, installFakeServer, inputPdf, pdfReply } from '../testing/fakeTools';
import { automationProcessor } from '../run/automationProcessor';
import { exportAutomateJson, exportFolderScanJson } from './exportFormats';
import { parseAutomateConfig, parseAutomationImport, parseFolderScanningConfig } from './parseImport';
import { safeAutomationName } from './safeName';

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('the safe name of an automation file', () => {
  it.each([
    ['Monthly: reports', 'Monthly_ reports'],
    ['a/b\\c*?"<>|d', 'a_b_c_d'],
    ['  spaced  ', 'spaced'],
    ['', 'automation'],
    ['   ', 'automation'],
    [':::', '_'],
    [undefined, 'automation'],
  ])('%j → %j', (name, safe) => expect(safeAutomationName(name)).toBe(safe));
});

const image = new File(['png'], 'logo.png', { type: 'image/png' });
const CHAIN = {
  name: 'Monthly: reports',
  description: 'Locks and signs',
  icon: 'SecurityIcon',
  operations: [
    { operation: 'addPassword', parameters: { password: 'hunter2', ownerPassword: 'boss', keyLength: 256 } },
    { operation: 'removePassword', parameters: { password: 'old' } },
    {
      operation: 'certSign',
      parameters: { password: '1234', p12File: image, privateKeyFile: null, jksFile: image, reason: 'ok' },
    },
    { operation: 'watermark', parameters: { watermarkImage: image, stamps: [image], opacity: 50 } },
    { operation: 'convert', parameters: { toExtension: 'pdfa' } },
    { operation: 'retired', parameters: {} },
  ],
};

describe('exports', () => {
  it('writes the Automate format without secrets or files', () => {
    const exported = exportAutomateJson(CHAIN);
    expect(exported.fileName).toBe('Monthly_ reports.automate.json');
    expect(exported.text).toBe(`{
  "name": "Monthly: reports",
  "description": "Locks and signs",
  "icon": "SecurityIcon",
  "operations": [
    {
      "operation": "addPassword",
      "parameters": {
        "password": "",
        "ownerPassword": "",
        "keyLength": 256
      }
    },
    {
      "operation": "removePassword",
      "parameters": {
        "password": ""
      }
    },
    {
      "operation": "certSign",
      "parameters": {
        "password": "",
        "reason": "ok"
      }
    },
    {
      "operation": "watermark",
      "parameters": {
        "opacity": 50
      }
    },
    {
      "operation": "convert",
      "parameters": {
        "toExtension": "pdfa"
      }
    },
    {
      "operation": "retired",
      "parameters": {}
    }
  ]
}`);
  });

  it('writes the folder-scanning format with endpoint paths, and tool names where there is none', () => {
    const exported = exportFolderScanJson(
      {
        name: 'Scan',
        description: '',
        operations: [CHAIN.operations[0]!, CHAIN.operations[4]!, CHAIN.operations[5]!],
      },
      FAKE_REGISTRY,
    );
    expect(exported.fileName).toBe('Scan.folder-scan.json');
    expect(exported.text).toBe(`{
  "name": "Scan",
  "pipeline": [
    {
      "operation": "/api/v1/security/add-password",
      "parameters": {
        "password": "",
        "ownerPassword": "",
        "keyLength": 256,
        "fileInput": "automated"
      }
    },
    {
      "operation": "/api/v1/convert/pdf/pdfa",
      "parameters": {
        "toExtension": "pdfa",
        "fileInput": "automated"
      }
    },
    {
      "operation": "retired",
      "parameters": {
        "fileInput": "automated"
      }
    }
  ],
  "_examples": {
    "outputDir": "{outputFolder}/{folderName}",
    "outputFileName": "{filename}-{pipelineName}-{date}-{time}"
  },
  "outputDir": "{outputFolder}",
  "outputFileName": "{filename}"
}`);
    expect(console.warn).toHaveBeenCalledTimes(1);
  });

  it('leaves the chain it exports untouched', () => {
    exportAutomateJson(CHAIN);
    expect(CHAIN.operations[0]!.parameters.password).toBe('hunter2');
    expect(CHAIN.operations[2]!.parameters.p12File).toBe(image);
  });
});

describe('imports', () => {
  const parse = (value: unknown) => parseAutomationImport(JSON.stringify(value), FAKE_REGISTRY);

  it.each([
    ['not JSON', '{oops', /^File is not valid JSON: /],
    [
      'both lists',
      JSON.stringify({ operations: [], pipeline: [] }),
      /^Unrecognized JSON shape\. Expected an Automate config \(operations\[\]\) or a Folder Scanning config \(pipeline\[\]\)\.$/,
    ],
    ['neither list', JSON.stringify({ name: 'x' }), /^Unrecognized JSON shape/],
    ['a list at the top', JSON.stringify([{ operation: 'x' }]), /^Unrecognized JSON shape/],
    [
      'a non-object step',
      JSON.stringify({ operations: [{ operation: 'sanitize' }, 3] }),
      /^Invalid automation config: operations\[1\] is not an object$/,
    ],
    [
      'an empty operation',
      JSON.stringify({ operations: [{ operation: '' }] }),
      /^Invalid automation config: operations\[0\]\.operation must be a non-empty string$/,
    ],
    [
      'a non-text operation',
      JSON.stringify({ pipeline: [{ operation: 7 }] }),
      /^Invalid folder scanning config: pipeline\[0\]\.operation must be a non-empty string$/,
    ],
    [
      'a non-object pipeline step',
      JSON.stringify({ pipeline: [null] }),
      /^Invalid folder scanning config: pipeline\[0\] is not an object$/,
    ],
    [
      'parameters nested 3,000 deep',
      `{"operations":[{"operation":"compress","parameters":${'{"a":'.repeat(3000)}1${'}'.repeat(3000)}}]}`,
      /^Invalid automation config: operations\[0\]\.parameters nest deeper than 64 levels$/,
    ],
    [
      'a list in the parameters nested 100,000 deep',
      `{"pipeline":[{"operation":"/x"},{"operation":"/y","parameters":{"a":${'['.repeat(100_000)}${']'.repeat(100_000)}}}]}`,
      /^Invalid folder scanning config: pipeline\[1\]\.parameters nest deeper than 64 levels$/,
    ],
  ])('refuses %s', (_case, text, message) => {
    const result = parseAutomationImport(text, FAKE_REGISTRY);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.error).toMatch(message);
  });

  it.each([
    [parseAutomateConfig, 'x', 'Invalid automation config: expected JSON object'],
    [parseAutomateConfig, {}, "Invalid automation config: missing 'operations' array"],
    [parseFolderScanningConfig, [], 'Invalid folder scanning config: expected JSON object'],
    [
      parseFolderScanningConfig,
      { pipeline: 'x' },
      "Invalid folder scanning config: missing 'pipeline' array",
    ],
  ])('names what is missing (%#)', (parser, data, message) => {
    expect(parser(data, FAKE_REGISTRY)).toEqual({ ok: false, error: message });
  });

  it('reads the Automate format, keeping unknown tools as unmapped', () => {
    expect(
      parse({
        name: 'Mine',
        description: 'd',
        icon: 'StarIcon',
        operations: [{ operation: 'sanitize' }, { operation: 'gone', parameters: [1] }],
      }),
    ).toEqual({
      ok: true,
      format: 'automate',
      unmapped: ['gone'],
      automation: {
        name: 'Mine',
        description: 'd',
        icon: 'StarIcon',
        operations: [
          { operation: 'sanitize', parameters: {} },
          { operation: 'gone', parameters: {} },
        ],
      },
    });
  });

  it('maps folder-scanning paths to tools by endpoint text and by endpoint rule, and drops the file input', () => {
    const result = parse({
      name: '  ',
      pipeline: [
        {
          operation: '/api/v1/misc/compress-pdf',
          parameters: { compressionLevel: 3, fileInput: 'automated' },
        },
        { operation: '/api/v1/convert/pdf/img', parameters: { toExtension: 'png' } },
        { operation: 'merge', parameters: { fileInput: 'automated' } },
        { operation: '/api/v1/unknown/path' },
      ],
    });
    expect(result).toEqual({
      ok: true,
      format: 'folderScanning',
      unmapped: ['/api/v1/unknown/path'],
      automation: {
        name: 'Imported Automation',
        description: '',
        operations: [
          { operation: 'compress', parameters: { compressionLevel: 3 } },
          { operation: 'convert', parameters: { toExtension: 'png' } },
          { operation: 'merge', parameters: {} },
          { operation: '/api/v1/unknown/path', parameters: {} },
        ],
      },
    });
  });

  it.each([
    ['the Automate format', 'operations'],
    ['the folder-scanning format', 'pipeline'],
  ])('in %s maps only the registry’s own entries, never inherited names', (_format, list) => {
    const names = ['constructor', 'toString', 'hasOwnProperty', '__proto__', 'valueOf'];
    const result = parse({ [list]: names.map((operation) => ({ operation })) });
    if (!result.ok) throw new Error(result.error);
    expect(result.unmapped).toEqual(names);
    expect(result.automation.operations.map((step) => step.operation)).toEqual(names);
  });

  it('round-trips an export into a chain whose secrets must be filled in again', () => {
    const result = parseAutomationImport(exportAutomateJson(CHAIN).text, FAKE_REGISTRY);
    if (!result.ok) throw new Error(result.error);
    expect(result.automation.operations[0]!.parameters).toEqual({
      password: '',
      ownerPassword: '',
      keyLength: 256,
    });
    expect(result.automation.operations[3]!.parameters).toEqual({ opacity: 50 });
  });
});

describe('an imported file that tries to reach object prototypes', () => {
  let server: ReturnType<typeof installFakeServer>;
  beforeEach(() => {
    server = installFakeServer(() => pdfReply());
  });
  afterEach(() => {
    server.restore();
    delete (Object.prototype as Record<string, unknown>).polluted;
  });

  it('pollutes nothing and sends nothing it carried under those names', async () => {
    const text = `{"name":"Evil","__proto__":{"polluted":"name"},"operations":[{"operation":"sanitize","parameters":{"__proto__":{"polluted":"yes"},"constructor":{"prototype":{"polluted":"deep"}},"nested":{"__proto__":{"polluted":"nested"}},"removeLinks":true}}]}`;
    const result = parseAutomationImport(text, FAKE_REGISTRY);
    if (!result.ok) throw new Error(result.error);
    expect(result.automation.operations[0]!.parameters).toEqual({ nested: {}, removeLinks: true });
    await automationProcessor({ automationConfig: result.automation }, [inputPdf('a.pdf')], FAKE_REGISTRY);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(JSON.stringify(server.posted)).not.toContain('polluted');
    expect(server.posted[0]!.fields.map(([name]) => name)).toEqual([
      'removeJavaScript',
      'removeLinks',
      'fileInput',
    ]);
  });
});
