// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { BUILT_IN_TSA_PRESETS, configuredDefaultTsa, tsaPresets } from '../timestampPdf/presets';
import {
  autoChosenAlias,
  certificateLabel,
  certificateName,
  orderCertificates,
  type DeviceCertificate,
} from './deviceCertificates';
import { buildCertSignFormData } from './operation';
import { defaultCertSignParameters, validateCertSignParameters, type CertSignParameters } from './parameters';
import { applyCapabilities, availableSources, chooseSource, enforceAvailableSource } from './sources';

const pdf = new File(['%PDF'], 'doc.pdf', { type: 'application/pdf' });
const key = new File(['k'], 'key.pem');
const cert = new File(['c'], 'cert.pem');
const p12 = new File(['p'], 'me.p12');
const jks = new File(['j'], 'store.jks');
const UUID = '0f8fad5b-d9cb-469f-a165-70867728950e';

const params = (patch: Partial<CertSignParameters>): CertSignParameters => ({
  ...defaultCertSignParameters,
  ...patch,
});

function parts(form: FormData): Array<[string, string]> {
  return [...form.entries()].map(([name, value]) => [
    name,
    typeof value === 'string' ? value : `file:${(value as File).name}`,
  ]);
}

describe('certificate sign requests', () => {
  it.each([
    [
      'AUTO',
      params({ signMode: 'AUTO', certType: 'PEM', password: 'x' }),
      [
        ['certType', 'SERVER'],
        ['fileInput', 'file:doc.pdf'],
      ],
    ],
    [
      'MANUAL PEM',
      params({ certType: 'PEM', password: 'pw', privateKeyFile: key, certFile: cert }),
      [
        ['certType', 'PEM'],
        ['password', 'pw'],
        ['fileInput', 'file:doc.pdf'],
        ['privateKeyFile', 'file:key.pem'],
        ['certFile', 'file:cert.pem'],
      ],
    ],
    [
      'MANUAL PKCS12',
      params({ certType: 'PKCS12', password: '', p12File: p12 }),
      [
        ['certType', 'PKCS12'],
        ['password', ''],
        ['fileInput', 'file:doc.pdf'],
        ['p12File', 'file:me.p12'],
      ],
    ],
    [
      'MANUAL PFX',
      params({ certType: 'PFX', password: 's', p12File: p12 }),
      [
        ['certType', 'PFX'],
        ['password', 's'],
        ['fileInput', 'file:doc.pdf'],
        ['p12File', 'file:me.p12'],
      ],
    ],
    [
      'MANUAL JKS',
      params({ certType: 'JKS', password: 's', jksFile: jks }),
      [
        ['certType', 'JKS'],
        ['password', 's'],
        ['fileInput', 'file:doc.pdf'],
        ['jksFile', 'file:store.jks'],
      ],
    ],
    [
      'DEVICE store with alias',
      params({ signMode: 'DEVICE', certType: 'WINDOWS_STORE', alias: 'me' }),
      [
        ['certType', 'WINDOWS_STORE'],
        ['password', ''],
        ['alias', 'me'],
        ['fileInput', 'file:doc.pdf'],
      ],
    ],
    [
      'DEVICE token without slot',
      params({
        signMode: 'DEVICE',
        certType: 'PKCS11',
        password: '1234',
        pkcs11LibraryPath: '/usr/lib/opensc-pkcs11.so',
        alias: 'a',
      }),
      [
        ['certType', 'PKCS11'],
        ['password', '1234'],
        ['pkcs11LibraryPath', '/usr/lib/opensc-pkcs11.so'],
        ['alias', 'a'],
        ['fileInput', 'file:doc.pdf'],
      ],
    ],
    [
      'DEVICE token with slot',
      params({
        signMode: 'DEVICE',
        certType: 'PKCS11',
        password: '1',
        pkcs11LibraryPath: '/x.so',
        pkcs11Slot: '2',
        alias: 'a',
      }),
      [
        ['certType', 'PKCS11'],
        ['password', '1'],
        ['pkcs11LibraryPath', '/x.so'],
        ['pkcs11Slot', '2'],
        ['alias', 'a'],
        ['fileInput', 'file:doc.pdf'],
      ],
    ],
  ])('%s', (_name, parameters, expected) => {
    expect(parts(buildCertSignFormData(parameters, pdf))).toEqual(expected);
  });

  it('adds the appearance only when the signature is visible', () => {
    const visible = params({
      signMode: 'AUTO',
      showSignature: true,
      reason: 'Approved',
      location: 'Ghent',
      name: 'Ada',
      pageNumber: 2,
      showLogo: false,
    });
    expect(parts(buildCertSignFormData(visible, pdf))).toEqual([
      ['certType', 'SERVER'],
      ['showSignature', 'true'],
      ['reason', 'Approved'],
      ['location', 'Ghent'],
      ['name', 'Ada'],
      ['pageNumber', '2'],
      ['showLogo', 'false'],
      ['fileInput', 'file:doc.pdf'],
    ]);
    expect(
      parts(buildCertSignFormData(params({ signMode: 'AUTO', reason: 'kept out' }), pdf)),
    ).not.toContainEqual(['reason', 'kept out']);
  });

  it.each([
    [params({ signMode: 'AUTO' }), true],
    [params({ certType: '' }), false],
    [params({ certType: 'PEM', privateKeyFile: key }), false],
    [params({ certType: 'PEM', privateKeyFile: key, certFile: cert }), true],
    [params({ certType: 'PKCS12', p12File: p12 }), true],
    [params({ certType: 'PFX' }), false],
    [params({ certType: 'JKS', jksFile: jks }), true],
    [params({ signMode: 'DEVICE', certType: 'WINDOWS_STORE', alias: ' ' }), false],
    [params({ signMode: 'DEVICE', certType: 'WINDOWS_STORE', alias: 'me' }), true],
    [params({ signMode: 'DEVICE', certType: 'PKCS11', alias: 'me' }), false],
    [params({ signMode: 'DEVICE', certType: 'PKCS11', alias: 'me', pkcs11LibraryPath: '/x.so' }), true],
  ])('validity %#', (parameters, expected) => {
    expect(validateCertSignParameters(parameters)).toBe(expected);
  });
});

describe('certificate sources', () => {
  it.each([
    [{}, ['MANUAL']],
    [{ serverCertificateEnabled: true }, ['MANUAL', 'AUTO']],
    [{ hardwareSigningAvailable: true }, ['MANUAL', 'DEVICE']],
    [{ serverCertificateEnabled: 'true', hardwareSigningAvailable: true }, ['MANUAL', 'DEVICE']],
  ])('%o offers %o', (config, expected) => {
    expect(availableSources(config)).toEqual(expected);
  });

  it('resets a stored AUTO to MANUAL when the server offers no other source', () => {
    const stored = params({ signMode: 'AUTO' });
    expect(enforceAvailableSource(stored, availableSources({}))).toMatchObject({
      signMode: 'MANUAL',
      certType: '',
    });
    expect(enforceAvailableSource(stored, ['MANUAL', 'AUTO'])).toBe(stored);
  });

  it.each([
    [
      'Upload from Upload keeps the format',
      params({ certType: 'PEM' }),
      'MANUAL',
      { signMode: 'MANUAL', certType: 'PEM' },
    ],
    [
      'Upload from Server clears the format',
      params({ signMode: 'AUTO' }),
      'MANUAL',
      { signMode: 'MANUAL', certType: '' },
    ],
    ['Server clears the format', params({ certType: 'PKCS12' }), 'AUTO', { signMode: 'AUTO', certType: '' }],
    [
      'This device picks the store and clears the alias',
      params({ certType: 'PEM', alias: 'x' }),
      'DEVICE',
      { certType: 'WINDOWS_STORE', alias: '' },
    ],
    [
      'This device keeps a token',
      params({ certType: 'PKCS11', alias: 'x' }),
      'DEVICE',
      { certType: 'PKCS11', alias: '' },
    ],
  ] as const)('%s', (_name, from, mode, expected) => {
    expect(chooseSource(from, mode)).toMatchObject(expected);
  });

  it('turns a store choice into a token on a server without a store, with the first detected driver', () => {
    const chosen = chooseSource(params({}), 'DEVICE');
    const driver = { path: '/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so', name: 'OpenSC' };
    expect(
      applyCapabilities(chosen, { windowsStoreSupported: false, detectedLibraries: [driver] }),
    ).toMatchObject({
      certType: 'PKCS11',
      pkcs11LibraryPath: driver.path,
    });
    const own = { ...chosen, certType: 'PKCS11' as const, pkcs11LibraryPath: '/own.so' };
    expect(
      applyCapabilities(own, { windowsStoreSupported: false, detectedLibraries: [driver] }).pkcs11LibraryPath,
    ).toBe('/own.so');
  });
});

describe('device certificates', () => {
  const cert = (patch: Partial<DeviceCertificate>): DeviceCertificate => ({ alias: 'alias', ...patch });

  it.each([
    [cert({ subjectCommonName: 'Ada Lovelace', alias: 'key1' }), 'Ada Lovelace'],
    [cert({ subjectCommonName: UUID, alias: 'key1' }), 'key1'],
    [cert({ subjectCommonName: '', alias: 'key1' }), 'key1'],
    [cert({ subjectCommonName: UUID, alias: UUID.toUpperCase() }), UUID],
    [cert({ subjectCommonName: null, alias: UUID }), UUID],
  ])('name of %o is %s', (certificate, expected) => {
    expect(certificateName(certificate)).toBe(expected);
  });

  it.each([
    [
      cert({ subjectCommonName: 'Ada', issuerCommonName: 'Test CA', notAfter: '2030-01-31T00:00:00Z' }),
      'Ada · Test CA (expires 2030-01-31)',
    ],
    [cert({ subjectCommonName: 'Ada', issuerCommonName: 'Ada', expired: true }), 'Ada (expired)'],
    [cert({ subjectCommonName: 'Ada', notYetValid: true, notAfter: '2040-01-01' }), 'Ada (not yet valid)'],
    [cert({ subjectCommonName: 'Ada' }), 'Ada'],
  ])('label %#', (certificate, expected) => {
    expect(certificateLabel(certificate)).toBe(expected);
  });

  it('orders readable valid names first, UUID-named next, unusable last, ties by name', () => {
    const listed = [
      cert({ alias: 'z-expired', subjectCommonName: 'Aaron', expired: true }),
      cert({ alias: UUID, subjectCommonName: UUID }),
      cert({ alias: 'b', subjectCommonName: 'Zoe' }),
      cert({ alias: 'a', subjectCommonName: 'Ada' }),
      cert({ alias: 'future', subjectCommonName: 'Bea', notYetValid: true }),
    ];
    expect(orderCertificates(listed).map((entry) => entry.alias)).toEqual([
      'a',
      'b',
      UUID,
      'z-expired',
      'future',
    ]);
  });

  it.each([
    [[cert({ alias: 'one' }), cert({ alias: 'old', expired: true })], '', 'one'],
    [[cert({ alias: 'one' }), cert({ alias: 'two' })], '', null],
    [[cert({ alias: 'one' })], 'chosen', null],
    [[], '', null],
  ])('auto-choice %#', (listed, current, expected) => {
    expect(autoChosenAlias(listed, current)).toBe(expected);
  });
});

describe('time-stamping authorities', () => {
  it('offers the five built-in services by default', () => {
    expect(tsaPresets({}).map((preset) => preset.label)).toEqual(
      BUILT_IN_TSA_PRESETS.map((preset) => preset.label),
    );
    expect(BUILT_IN_TSA_PRESETS).toHaveLength(5);
  });

  it('uses the server list, then its custom addresses that are not presets, once each', () => {
    const config = {
      timestampTsaPresets: [{ label: 'Ours', url: 'http://tsa.internal' }],
      timestampCustomTsaUrls: ['http://tsa.internal', ' http://other ', 'http://other', '', 7],
    };
    expect(tsaPresets(config)).toEqual([
      { label: 'Ours', url: 'http://tsa.internal' },
      { label: 'http://other', url: 'http://other' },
    ]);
  });

  it('falls back to the built-in list when the server list is empty', () => {
    expect(tsaPresets({ timestampTsaPresets: [] })).toHaveLength(5);
  });

  it.each([
    [{ timestampDefaultTsaUrl: ' http://tsa.internal ' }, 'http://tsa.internal'],
    [{ timestampDefaultTsaUrl: '' }, null],
    [{}, null],
  ])('default from %o', (config, expected) => {
    expect(configuredDefaultTsa(config)).toBe(expected);
  });
});
