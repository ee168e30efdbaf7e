// The workspace's calls on sessions and requests.
import { apiClient } from '../../server/apiClient';
import { readContentDispositionFilename } from '../../lib/contentDisposition';
import { CERT_SIGN_BASE } from '../signingApi';
import type { CertificateVerdict } from './certificateCheck';
import type { SessionWithMarks } from './marks/markRules';

export interface ServerUser {
  userId: string | number;
  username: string;
  displayName?: string;
  teamName?: string | null;
}

export async function fetchUsers(): Promise<ServerUser[]> {
  const reply = await apiClient.get<ServerUser[]>('/api/v1/user/users', { suppressErrorToast: true });
  return Array.isArray(reply.data) ? reply.data : [];
}

/** A session of mine as its detail reports it, with the participants' placed marks. */
export async function fetchSession(sessionId: string): Promise<SessionWithMarks> {
  const reply = await apiClient.get<SessionWithMarks>(
    `${CERT_SIGN_BASE}/sessions/${encodeURIComponent(sessionId)}`,
    { suppressErrorToast: true },
  );
  if (!reply.data || typeof reply.data !== 'object') throw new Error('The session detail is not an object');
  return reply.data;
}

export async function postForm(path: string, form: FormData): Promise<void> {
  await apiClient.post(`${CERT_SIGN_BASE}${path}`, form, { suppressErrorToast: true });
}

export async function post(path: string): Promise<void> {
  await apiClient.post(`${CERT_SIGN_BASE}${path}`, null, { suppressErrorToast: true });
}

export async function remove(path: string): Promise<void> {
  await apiClient.delete(`${CERT_SIGN_BASE}${path}`, { suppressErrorToast: true });
}

/** A PDF from the server with the name its Content-Disposition gives, if any. */
export async function fetchPdf(
  path: string,
  method: 'get' | 'post' = 'get',
): Promise<{ bytes: Uint8Array; name: string | null }> {
  const reply =
    method === 'get'
      ? await apiClient.get<ArrayBuffer>(`${CERT_SIGN_BASE}${path}`, {
          responseType: 'arraybuffer',
          suppressErrorToast: true,
        })
      : await apiClient.post<ArrayBuffer>(`${CERT_SIGN_BASE}${path}`, null, {
          responseType: 'arraybuffer',
          suppressErrorToast: true,
        });
  const header = reply.headers['content-disposition'] as string | undefined;
  return { bytes: new Uint8Array(reply.data), name: readContentDispositionFilename(header) };
}

/** Users grouped by team, "internal" left out, "No Team" for those without one. */
export function usersByTeam(
  users: readonly ServerUser[],
  noTeam: string,
): Array<{ team: string; users: ServerUser[] }> {
  const groups = new Map<string, ServerUser[]>();
  for (const user of users) {
    const team = user.teamName?.trim() || noTeam;
    if (team === 'internal') continue;
    groups.set(team, [...(groups.get(team) ?? []), user]);
  }
  return [...groups.entries()].map(([team, members]) => ({ team, users: members }));
}

/** "Display Name (@username)" when the two differ, else the user name. */
export function userLabel(user: ServerUser): string {
  const display = user.displayName?.trim();
  return display && display !== user.username ? `${display} (@${user.username})` : user.username;
}

export async function addParticipants(sessionId: string, body: unknown): Promise<void> {
  await apiClient.post(`${CERT_SIGN_BASE}/sessions/${encodeURIComponent(sessionId)}/participants`, body, {
    suppressErrorToast: true,
  });
}

export async function removeParticipant(sessionId: string, participantId: string | number): Promise<void> {
  await remove(
    `/sessions/${encodeURIComponent(sessionId)}/participants/${encodeURIComponent(String(participantId))}`,
  );
}

/** The server's verdict on an uploaded certificate. */
export async function checkCertificate(form: FormData): Promise<CertificateVerdict> {
  const reply = await apiClient.post<CertificateVerdict>(`${CERT_SIGN_BASE}/validate-certificate`, form, {
    suppressErrorToast: true,
  });
  const data = reply.data as Partial<CertificateVerdict> | null;
  return {
    valid: data?.valid === true,
    subjectName: data?.subjectName,
    notAfter: data?.notAfter,
    error: data?.error,
  };
}

/** Whether a listed user is the one signed in (the token's subject names an id or a user name). */
export function isCurrentUser(user: ServerUser, subject: string | null): boolean {
  return subject !== null && (String(user.userId) === subject || user.username === subject);
}
