// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { FAKE_REGISTRY } from '../../automation/testing/fakeTools';
import type { AutomationRecord, NewAutomation } from '../../automation/types';
import { buildToolRegistry } from '../registry/buildToolRegistry';
import { withOperations } from './loadOperations';
import { chooserGroups, offeredTools } from './chooserTools';
import {
  canSaveChain,
  chooseTool,
  configureStep,
  emptyStep,
  newChainSteps,
  removeStep,
  saveChain,
  stepsFromRecord,
} from './editorSteps';
import { iconForKey } from './automationIcons';
import { Settings, Star } from 'lucide-react';
import { exportAutomateJson } from '../../automation/importExport/exportFormats';
import { parseAutomationImport } from '../../automation/importExport/parseImport';

describe('the chain editor', () => {
  it('starts with two empty steps and never goes below two', () => {
    const steps = newChainSteps();
    expect(steps.map((step) => [step.operation, step.name, step.configured])).toEqual([
      ['', 'Select a tool...', false],
      ['', 'Select a tool...', false],
    ]);
    expect(removeStep(steps, steps[0]!.id)).toHaveLength(2);
    const three = [...steps, emptyStep()];
    expect(removeStep(three, three[2]!.id).map((step) => step.id)).toEqual(steps.map((step) => step.id));
  });

  it.each([
    ['sanitize', true, { removeJavaScript: true }],
    ['merge', true, {}],
    ['compress', false, { compressionLevel: 5 }],
    ['addPassword', false, { password: '', ownerPassword: '', keyLength: 128 }],
  ])('configures a chosen %s at once exactly when it has no form', (operation, configured, defaults) => {
    const step = chooseTool(FAKE_REGISTRY, emptyStep(), operation);
    expect(step.configured).toBe(configured);
    expect(step.parameters).toMatchObject(defaults);
  });

  it('opens stored steps over the tool’s defaults, and those that cannot run as not configured', () => {
    const steps = stepsFromRecord(FAKE_REGISTRY, [
      'sanitize',
      { operation: 'compress', parameters: { grayscale: true } },
      { operation: 'addPassword', parameters: { keyLength: 256 } },
      { operation: 'addPassword', parameters: { ownerPassword: 'owner' } },
      { operation: 'compress', parameters: { compressionLevel: 0 } },
    ]);
    expect(steps.map((step) => [step.operation, step.name, step.configured])).toEqual([
      ['sanitize', 'Sanitise', true],
      ['compress', 'Compress', true],
      ['addPassword', 'Add Password', false],
      ['addPassword', 'Add Password', true],
      ['compress', 'Compress', false],
    ]);
    expect(steps[1]!.parameters).toEqual({ compressionLevel: 5, grayscale: true });
    expect(steps[2]!.parameters).toMatchObject({ password: '', keyLength: 256 });
  });

  it('keeps a form’s values on save and marks the step configured only when it can run', () => {
    const step = chooseTool(FAKE_REGISTRY, emptyStep(), 'addPassword');
    expect(configureStep(FAKE_REGISTRY, step, { ...step.parameters, password: '' }).configured).toBe(false);
    const saved = configureStep(FAKE_REGISTRY, step, { ...step.parameters, password: 'pw' });
    expect(saved).toMatchObject({ configured: true, parameters: { password: 'pw' } });
  });

  it('saves only a named chain whose every step has a configured tool', () => {
    const ready = [
      chooseTool(FAKE_REGISTRY, emptyStep(), 'sanitize'),
      chooseTool(FAKE_REGISTRY, emptyStep(), 'merge'),
    ];
    expect(canSaveChain('Mine', ready)).toBe(true);
    expect(canSaveChain('  ', ready)).toBe(false);
    expect(canSaveChain('Mine', [ready[0]!, emptyStep()])).toBe(false);
    expect(canSaveChain('Mine', [ready[0]!, chooseTool(FAKE_REGISTRY, emptyStep(), 'compress')])).toBe(false);
  });

  it('updates the edited record, but saves a renamed one as new and leaves the old', async () => {
    const existing: AutomationRecord = {
      id: 'automation-1-abc',
      name: 'Old',
      description: '',
      operations: [],
      createdAt: '2026-01-01T00:00:00.000Z',
      updatedAt: '2026-01-01T00:00:00.000Z',
    };
    const storage = {
      saveAutomation: vi.fn((automation: NewAutomation) =>
        Promise.resolve({ ...existing, ...automation, id: 'new' }),
      ),
      updateAutomation: vi.fn((automation: AutomationRecord) => Promise.resolve(automation)),
    };
    const steps = [
      chooseTool(FAKE_REGISTRY, emptyStep(), 'sanitize'),
      chooseTool(FAKE_REGISTRY, emptyStep(), 'merge'),
    ];
    await saveChain(storage, { name: ' Old ', description: ' d ', icon: 'StarIcon', steps }, existing);
    expect(storage.updateAutomation).toHaveBeenCalledWith(
      expect.objectContaining({
        id: existing.id,
        createdAt: existing.createdAt,
        name: 'Old',
        description: 'd',
      }),
    );
    await saveChain(storage, { name: 'New', description: '', icon: 'StarIcon', steps }, existing);
    expect(storage.saveAutomation).toHaveBeenCalledWith({
      name: 'New',
      description: '',
      icon: 'StarIcon',
      operations: [
        { operation: 'sanitize', parameters: { removeJavaScript: true } },
        { operation: 'merge', parameters: {} },
      ],
    });
    expect(storage.updateAutomation).toHaveBeenCalledTimes(1);
  });
});

describe('the step tool chooser', () => {
  it('offers every automatable tool, hidden ones too, but never itself or excluded tools', async () => {
    const ids = offeredTools(await withOperations(buildToolRegistry())).map((entry) => entry.id);
    expect(ids).toContain('classify');
    expect(ids).toContain('addPassword');
    for (const absent of ['automate', 'pdfTextEditor', 'sign', 'addText', 'compare', 'getPdfInfo'])
      expect(ids).not.toContain(absent);
  });

  it('searches name, description and identifier, grouped as the matches first appear', () => {
    const groups = chooserGroups(FAKE_REGISTRY, 'PASS');
    expect(groups.map((group) => [group.subcategoryId, group.tools.map((tool) => tool.id)])).toEqual([
      ['documentSecurity', ['addPassword']],
    ]);
    expect(chooserGroups(FAKE_REGISTRY, 'zzz')).toEqual([]);
    const unsearched = chooserGroups(FAKE_REGISTRY, '').map((group) => group.subcategoryId);
    expect(unsearched).toEqual([
      'documentSecurity',
      'pageFormatting',
      'automation',
      'general',
      'advancedFormatting',
    ]);
  });
});

describe('an imported certificate step', () => {
  const keystore = new File(['p12'], 'me.p12', { type: 'application/x-pkcs12' });
  const signed = (parameters: Record<string, unknown>): NewAutomation => ({
    name: 'Sign',
    description: '',
    operations: [
      { operation: 'sanitize', parameters: {} },
      { operation: 'certSign', parameters: { certType: 'PKCS12', ...parameters } },
    ],
  });

  it.each([
    {
      source: 'an uploaded keystore, whose file and PIN stay behind',
      parameters: { signMode: 'MANUAL', p12File: keystore },
      configured: false,
    },
    {
      source: 'a PEM key pair',
      parameters: { signMode: 'MANUAL', certType: 'PEM', privateKeyFile: keystore },
      configured: false,
    },
    {
      source: 'a token certificate',
      parameters: { signMode: 'DEVICE', certType: 'PKCS11', pkcs11LibraryPath: '/t.so', alias: 'a' },
      configured: true,
    },
    { source: 'the server’s certificate', parameters: { signMode: 'AUTO', certType: '' }, configured: true },
  ])('with $source opens configured: $configured', async ({ parameters, configured }) => {
    const all = await withOperations(buildToolRegistry());
    const exported = exportAutomateJson(signed({ ...parameters, password: '1234' }));
    expect(exported.text).not.toContain('1234');
    const imported = parseAutomationImport(exported.text, all);
    if (!imported.ok) throw new Error(imported.error);
    expect(imported.unmapped).toEqual([]);
    const [, step] = stepsFromRecord(all, imported.automation.operations);
    expect([step!.name, step!.configured]).toEqual(['Certificate Sign', configured]);
    expect(step!.parameters.password).toBe('');
  });
});

describe('automation icons', () => {
  it.each([
    ['StarIcon', Star],
    ['toString', Settings],
    ['nope', Settings],
    [undefined, Settings],
  ])('%s draws its own icon or the settings icon', (key, icon) => expect(iconForKey(key)).toBe(icon));
});
