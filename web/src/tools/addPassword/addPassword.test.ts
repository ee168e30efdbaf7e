// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries } from '../../server/testReplies';
import { changePermissionsOperationConfig } from '../changePermissions/operation';
import { NO_RESTRICTIONS } from '../changePermissions/permissions';
import { addPasswordOperationConfig } from './operation';
import { defaultAddPasswordParameters } from './parameters';

const pdf = new File(['%PDF'], 'a.pdf', { type: 'application/pdf' });
const flags = (on: string[] = []) =>
  Object.keys(NO_RESTRICTIONS).map((flag): [string, string] => [flag, String(on.includes(flag))]);

describe('add password and change permissions requests', () => {
  it('posts empty passwords and no restrictions as they are', () => {
    const form = addPasswordOperationConfig.buildFormData(defaultAddPasswordParameters, pdf);
    expect(formEntries(form)).toEqual([
      ['password', ''],
      ['ownerPassword', ''],
      ['keyLength', '128'],
      ...flags(),
      ['fileInput', '<a.pdf>'],
    ]);
  });

  it('sends the key length and the chosen restrictions with both passwords', () => {
    const form = addPasswordOperationConfig.buildFormData(
      {
        password: 'open',
        ownerPassword: 'owner',
        keyLength: 256,
        permissions: { ...NO_RESTRICTIONS, preventPrinting: true, preventModify: true },
      },
      pdf,
    );
    expect(formEntries(form)).toEqual([
      ['password', 'open'],
      ['ownerPassword', 'owner'],
      ['keyLength', '256'],
      ...flags(['preventPrinting', 'preventModify']),
      ['fileInput', '<a.pdf>'],
    ]);
    expect(addPasswordOperationConfig.endpoint).toBe('/api/v1/security/add-password');
  });

  it('change permissions sends the eight flags only, to the add-password path', () => {
    const form = changePermissionsOperationConfig.buildFormData(
      { ...NO_RESTRICTIONS, preventAssembly: true },
      pdf,
    );
    expect(formEntries(form)).toEqual([...flags(['preventAssembly']), ['fileInput', '<a.pdf>']]);
    expect(changePermissionsOperationConfig.endpoint).toBe('/api/v1/security/add-password');
  });
});
