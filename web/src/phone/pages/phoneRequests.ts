// The phone pages talk to the server that served them, with plain requests: they
// run in a phone's browser, far from the desktop shell and its server bootstrap.

const BASE = '/api/v1/mobile-scanner';

export type SessionCheck = 'valid' | 'missing' | 'expired' | 'notFound' | 'unreachable';

/** The session named by the page's query, or null. */
export function sessionFromQuery(search: string): string | null {
  const id = new URLSearchParams(search).get('session');
  return id && id.trim() !== '' ? id : null;
}

export async function checkSession(
  session: string | null,
  fetcher: typeof fetch = fetch,
): Promise<SessionCheck> {
  if (!session) return 'missing';
  let reply: Response;
  try {
    reply = await fetcher(`${BASE}/validate-session/${encodeURIComponent(session)}`);
  } catch {
    return 'unreachable';
  }
  if (!reply.ok) return 'notFound';
  const body = (await reply.json().catch(() => null)) as { valid?: unknown } | null;
  if (body?.valid === true) return 'valid';
  if (body?.valid === false) return 'expired';
  return 'notFound';
}

/** Sends the files to the session in one request; false when the server did not take them. */
export async function sendToSession(
  session: string,
  files: readonly File[],
  fetcher: typeof fetch = fetch,
): Promise<boolean> {
  const form = new FormData();
  for (const file of files) form.append('files', file, file.name);
  try {
    const reply = await fetcher(`${BASE}/upload/${encodeURIComponent(session)}`, {
      method: 'POST',
      body: form,
    });
    return reply.ok;
  } catch {
    return false;
  }
}
