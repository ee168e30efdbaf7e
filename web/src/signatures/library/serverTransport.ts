// The library's server calls through the application's HTTP client.
import { apiClient } from '../../server/apiClient';
import { getBackendBaseUrl } from '../../server/backendStatus';
import { readBlobBytes } from '../../lib/readBlob';
import type { SavedSignature } from '../types';
import type { LibraryTransport } from './signatureStorage';

const LIST = '/api/v1/proprietary/signatures';

function toDataUrl(bytes: ArrayBuffer, type: string): string {
  let binary = '';
  const view = new Uint8Array(bytes);
  for (let index = 0; index < view.length; index += 0x8000) {
    binary += String.fromCharCode(...view.subarray(index, index + 0x8000));
  }
  return `data:${type};base64,${btoa(binary)}`;
}

export const serverLibraryTransport: LibraryTransport = {
  async list(timeoutMs) {
    const reply = await apiClient.get<SavedSignature[]>(LIST, {
      timeout: timeoutMs,
      suppressErrorToast: true,
      skipAuthRedirect: true,
    });
    if (!Array.isArray(reply.data)) throw new Error('The signature list is not a list');
    return reply.data;
  },
  async save(entry) {
    await apiClient.post(LIST, entry, { suppressErrorToast: true });
  },
  async remove(id) {
    await apiClient.delete(`${LIST}/${encodeURIComponent(id)}`, { suppressErrorToast: true });
  },
  async rename(id, label) {
    await apiClient.post(`${LIST}/${encodeURIComponent(id)}/label`, { label }, { suppressErrorToast: true });
  },
  async fetchImage(path) {
    const reply = await apiClient.get<Blob>(path, { responseType: 'blob', suppressErrorToast: true });
    const type = reply.data.type || 'image/png';
    return toDataUrl(await readBlobBytes(reply.data), type);
  },
  serverOrigin: () => getBackendBaseUrl() ?? 'http://127.0.0.1',
};
