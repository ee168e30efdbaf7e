// The group-signing calls of the processing server.
import { apiClient } from '../server/apiClient';
import type { SignRequest, SigningSession } from './signingItems';

export const CERT_SIGN_BASE = '/api/v1/security/cert-sign';

/** Both lists together; the client shows no error notification for them. */
export async function fetchSigningLists(): Promise<{ requests: SignRequest[]; sessions: SigningSession[] }> {
  const [requests, sessions] = await Promise.all([
    apiClient.get<SignRequest[]>(`${CERT_SIGN_BASE}/sign-requests`, { suppressErrorToast: true }),
    apiClient.get<SigningSession[]>(`${CERT_SIGN_BASE}/sessions`, { suppressErrorToast: true }),
  ]);
  return {
    requests: Array.isArray(requests.data) ? requests.data : [],
    sessions: Array.isArray(sessions.data) ? sessions.data : [],
  };
}
