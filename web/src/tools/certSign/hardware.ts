// The server's view of certificates on this computer.
import { apiClient } from '../../server/apiClient';
import type { DeviceCertificate, HardwareCapabilities } from './deviceCertificates';

const BASE = '/api/v1/security/cert-sign/hardware';

export async function fetchCapabilities(): Promise<HardwareCapabilities> {
  const reply = await apiClient.get<Partial<HardwareCapabilities>>(`${BASE}/capabilities`, {
    suppressErrorToast: true,
  });
  return {
    windowsStoreSupported: reply.data.windowsStoreSupported === true,
    pkcs11Supported: reply.data.pkcs11Supported === true,
    detectedLibraries: Array.isArray(reply.data.detectedLibraries) ? reply.data.detectedLibraries : [],
  };
}

export async function fetchStoreCertificates(): Promise<DeviceCertificate[]> {
  const reply = await apiClient.get<DeviceCertificate[]>(`${BASE}/windows-certificates`, {
    suppressErrorToast: true,
  });
  return Array.isArray(reply.data) ? reply.data : [];
}

/** The PIN travels in the JSON body only, never in the address. */
export async function fetchTokenCertificates(
  libraryPath: string,
  slot: string,
  pin: string,
): Promise<DeviceCertificate[]> {
  const reply = await apiClient.post<DeviceCertificate[]>(
    `${BASE}/pkcs11-certificates`,
    { libraryPath, slot: slot.trim() === '' ? null : Number(slot), pin },
    { suppressErrorToast: true },
  );
  return Array.isArray(reply.data) ? reply.data : [];
}
