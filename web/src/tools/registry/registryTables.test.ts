// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  availabilityRecord,
  toolAvailability,
  toolStatus,
  toolStatusText,
  type EndpointAvailabilityMap,
} from '../../services/toolRegistry/availability';
import { CAPABILITIES, INPUT_KINDS, isEligibleFor, kindsOf } from './capabilities';
import type { ToolId } from '../../services/toolRegistry/toolIds';
import { toolPath } from '../../services/toolRegistry/toolPaths';
import { buildToolRegistry } from './buildToolRegistry';
import { buildToolRegistryValue } from './buildToolRegistryValue';
import { toolGroupOf } from '../../services/toolRegistry/toolIds';
import { CONVERSION_EXTENSIONS } from './fileFormats';
import { TOOL_RECORDS } from './toolRecords';

const ids = TOOL_RECORDS.map((tool) => tool.id);
const byId = (id: string) => TOOL_RECORDS.find((tool) => tool.id === id)!;
const aliases = TOOL_RECORDS.flatMap((tool) => tool.aliases ?? []);

describe('registry tables', () => {
  it('have the sizes the rest of the front end relies on', () => {
    expect({
      tools: TOOL_RECORDS.length,
      uniqueTools: new Set(ids).size,
      aliases: aliases.length,
      uniqueAliases: new Set(aliases).size,
      capabilities: CAPABILITIES.size,
      kinds: INPUT_KINDS.length,
      extensions: CONVERSION_EXTENSIONS.length,
    }).toEqual({
      tools: 58,
      uniqueTools: 58,
      aliases: 102,
      uniqueAliases: 102,
      capabilities: 101,
      kinds: 24,
      // The written list holds 77 extensions, though its heading counts 80; the list is what users meet.
      extensions: 77,
    });
  });

  it('keeps registry order and the groups', () => {
    expect(ids.slice(0, 4)).toEqual(['pdfTextEditor', 'multiTool', 'merge', 'certSign']);
    expect(ids.slice(-5)).toEqual(['classify', 'compress', 'convert', 'ocr', 'redact']);
    expect(ids.filter((id) => toolGroupOf(id) === 'super')).toEqual(['multiTool', 'read', 'automate']);
    expect(ids.filter((id) => toolGroupOf(id) === 'link')).toEqual(['devApi']);
    expect(ids.filter((id) => toolGroupOf(id) === 'regular')).toHaveLength(54);
  });

  it('knows what every server path a tool’s run calls accepts', async () => {
    const operations = await Promise.all(TOOL_RECORDS.map((tool) => tool.operation?.()));
    const paths = operations.flatMap((operation) =>
      // A custom run makes its own requests; the others post to their endpoint.
      operation && operation.toolType !== 'custom' && typeof operation.endpoint === 'string'
        ? [operation.endpoint]
        : [],
    );
    expect(paths.length).toBeGreaterThan(30);
    expect(paths.filter((path) => !CAPABILITIES.has(path))).toEqual([]);
  });
});

describe('addresses', () => {
  const registry = buildToolRegistry();
  const resolve = (pathname: string, search = '', registered: readonly string[] = ids) =>
    buildToolRegistryValue({
      registry: Object.fromEntries(Object.entries(registry).filter(([id]) => registered.includes(id))),
      endpointAvailability: {},
      availabilityLoading: false,
      hideUnavailableTools: false,
    }).resolveToolLocation({ pathname, search });

  it.each<[ToolId, string]>([
    ['addPassword', '/add-password'],
    ['unlockPDFForms', '/unlock-p-d-f-forms'],
    ['showJS', '/show-j-s'],
    ['rotate', '/rotate'],
  ])('%s lives at %s', (id, path) => {
    expect(toolPath(id)).toBe(path);
  });

  it.each<[string, string, string | null, string]>([
    ['/rotate-pdf', '', 'rotate', 'fileEditor'],
    ['/unlock-pdf-forms', '', 'unlockPDFForms', 'fileEditor'],
    ['/unlock-p-d-f-forms', '', 'unlockPDFForms', 'fileEditor'],
    ['/view-pdf', '', 'read', 'viewer'],
    ['/multi-tool', '', 'multiTool', 'pageEditor'],
    ['/pipeline/', '', 'automate', 'fileEditor'],
    ['/', '?tool=compress', 'compress', 'fileEditor'],
    ['/', '?tool=nothing', null, 'viewer'],
    ['/nowhere', '', null, 'viewer'],
  ])('%s%s resolves to %s in %s', (pathname, search, toolId, workbench) => {
    expect(resolve(pathname, search)).toEqual({ toolId, workbench });
  });

  it('resolves aliases only for registered tools', () => {
    expect(resolve('/rotate-pdf', '', ['merge'])).toEqual({ toolId: null, workbench: 'viewer' });
  });
});

describe('eligibility', () => {
  const encrypted = { name: 'locked.pdf', type: 'application/pdf', encrypted: true };
  const pdf = { name: 'a.pdf', type: 'application/pdf' };
  const jpeg = { name: 'photo.JPEG', type: 'image/jpeg' };
  const avif = { name: 'photo.avif', type: 'image/avif' };
  const unknown = { name: 'notes.xyz' };

  it.each<[string, object, string | null, boolean]>([
    ['encrypted PDF, remove password', encrypted, '/api/v1/security/remove-password', true],
    ['encrypted PDF, file to PDF (ANY)', encrypted, '/api/v1/convert/file/pdf', true],
    ['encrypted PDF, a browser-only tool', encrypted, null, false],
    ['encrypted PDF, rotate', encrypted, '/api/v1/general/rotate-pdf', false],
    ['PDF, rotate', pdf, '/api/v1/general/rotate-pdf', true],
    ['PDF, a path without a row', pdf, '/api/v1/nothing', true],
    ['JPEG, merge', jpeg, '/api/v1/general/merge-pdfs', true],
    ['JPEG, rotate', jpeg, '/api/v1/general/rotate-pdf', false],
    ['AVIF, merge', avif, '/api/v1/general/merge-pdfs', false],
    ['AVIF, image to PDF', avif, '/api/v1/convert/img/pdf', false],
    ['AVIF, extract image scans', avif, '/api/v1/misc/extract-image-scans', true],
    ['unknown extension, portfolio (ANY)', unknown, '/api/v1/misc/create-portfolio', true],
    ['unknown extension, compress', unknown, '/api/v1/misc/compress-pdf', false],
    ['a name without a dot, no capability', { name: 'README' }, null, true],
  ])('%s: %s', (_, file, path, eligible) => {
    expect(isEligibleFor(file as never, path)).toBe(eligible);
  });

  it('reads kinds from the type, the encryption flag and the extension', () => {
    expect(kindsOf({ name: 'x', type: 'application/pdf' })).toEqual(['PDF']);
    expect(kindsOf({ name: 'book.txt' })).toEqual(['TEXT', 'EBOOK']);
    expect(kindsOf({ name: 'notes.md' })).toEqual(['TEXT', 'MARKDOWN']);
    expect(kindsOf({ name: 'README' })).toEqual([]);
  });
});

describe('availability', () => {
  const split = { id: 'split', endpoints: byId('split').endpoints };

  it.each<[string, object, object]>([
    ['a missing key', {}, { available: true }],
    ['one split key off', { 'split-pages': { enabled: false } }, { available: true }],
    [
      'all six split keys off without reasons',
      Object.fromEntries(split.endpoints.map((key) => [key, { enabled: false }])),
      { available: false, reason: 'disabledByAdmin' },
    ],
    [
      'CONFIG and DEPENDENCY on one tool',
      Object.fromEntries(
        split.endpoints.map((key, index) => [
          key,
          { enabled: false, reason: index ? 'CONFIG' : 'DEPENDENCY' },
        ]),
      ),
      { available: false, reason: 'missingDependency' },
    ],
    [
      'an unknown reason',
      Object.fromEntries(split.endpoints.map((key) => [key, { enabled: false, reason: 'OTHER' }])),
      { available: false, reason: 'unknown' },
    ],
    ['enabled missing', { 'split-pages': { reason: 'CONFIG' } }, { available: true }],
  ])('%s', (_, map, expected) => {
    expect(toolAvailability(split, map as EndpointAvailabilityMap)).toEqual(expected);
  });

  it('counts every tool available while the map loads', () => {
    expect(availabilityRecord([split], null)).toEqual({});
    expect(availabilityRecord([{ id: 'x', endpoints: [] }], { x: { enabled: false } })).toEqual({
      x: { available: true },
    });
  });

  it.each<[string, object, object | undefined, string | null]>([
    ['a tool with a panel, available', { id: 'rotate', hasPanel: true }, { available: true }, null],
    ['no panel and no link', { id: 'classify', hasPanel: false }, { available: true }, 'Coming soon:'],
    ['read without a panel', { id: 'read', hasPanel: false }, { available: true }, null],
    [
      'missing dependency',
      { id: 'ocr', hasPanel: true },
      { available: false, reason: 'missingDependency' },
      'Unavailable - required tool missing on server:',
    ],
    [
      'unknown reason',
      { id: 'ocr', hasPanel: true },
      { available: false, reason: 'unknown' },
      'Disabled by server administrator:',
    ],
    [
      'own unavailable text',
      { id: 'autoFormDetection', hasPanel: true, unavailableMessage: 'Needs the model.' },
      { available: false, reason: 'missingDependency' },
      'Needs the model.',
    ],
  ])('%s', (_, tool, availability, text) => {
    const subject = tool as { id: string; hasPanel: boolean };
    expect(toolStatusText(subject, toolStatus(subject, availability as never))).toBe(text);
  });
});
