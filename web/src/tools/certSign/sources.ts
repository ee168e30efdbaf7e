// Which certificate sources the server offers, and what choosing one does.
import type { CertSignParameters, SignMode } from './parameters';

export type SourceConfig = Readonly<Record<string, unknown>>;

export function availableSources(config: SourceConfig | null | undefined): SignMode[] {
  const sources: SignMode[] = ['MANUAL'];
  if (config?.serverCertificateEnabled === true) sources.push('AUTO');
  if (config?.hardwareSigningAvailable === true) sources.push('DEVICE');
  return sources;
}

/** The parameters after a source is chosen. */
export function chooseSource(parameters: CertSignParameters, mode: SignMode): CertSignParameters {
  switch (mode) {
    case 'MANUAL':
      return {
        ...parameters,
        signMode: 'MANUAL',
        certType: parameters.signMode === 'MANUAL' ? parameters.certType : '',
      };
    case 'AUTO':
      return { ...parameters, signMode: 'AUTO', certType: '' };
    case 'DEVICE':
      return {
        ...parameters,
        signMode: 'DEVICE',
        certType:
          parameters.certType === 'WINDOWS_STORE' || parameters.certType === 'PKCS11'
            ? parameters.certType
            : 'WINDOWS_STORE',
        alias: '',
      };
  }
}

/** A stored mode the server no longer offers falls back to an upload. */
export function enforceAvailableSource(
  parameters: CertSignParameters,
  sources: readonly SignMode[],
): CertSignParameters {
  return sources.includes(parameters.signMode) ? parameters : chooseSource(parameters, 'MANUAL');
}

/** Without a Windows store on the server, a store choice becomes a token. */
export function applyCapabilities(
  parameters: CertSignParameters,
  capabilities: { windowsStoreSupported: boolean; detectedLibraries: Array<{ path: string }> },
): CertSignParameters {
  let next = parameters;
  if (!capabilities.windowsStoreSupported && next.certType === 'WINDOWS_STORE')
    next = { ...next, certType: 'PKCS11' };
  if (next.certType === 'PKCS11' && !next.pkcs11LibraryPath && capabilities.detectedLibraries.length > 0)
    next = { ...next, pkcs11LibraryPath: capabilities.detectedLibraries[0]!.path };
  return next;
}
