export const ACCEPTED_KEY = 'loginAgreementAccepted';
export const TOKEN_KEY = 'tarnwell_jwt';

export interface LoginDisclaimer {
  enabled?: boolean;
  content?: string;
  showInAnonymousMode?: boolean;
}

/** The 32-bit djb2 hash of a text, unsigned, in base 36. */
export function hashText(text: string): string {
  let hash = 5381;
  for (let i = 0; i < text.length; i += 1) hash = (hash * 33 + text.charCodeAt(i)) >>> 0;
  return hash.toString(36);
}

/** Whom an acceptance belongs to, so that another sign-in is asked again. */
export function noticeIdentity(signInEnabled: boolean, token: string | null, userId: string | null): string {
  if (!signInEnabled) return 'anon';
  if (token) return `jwt:${hashText(token)}`;
  if (userId) return `user:${userId}`;
  return 'session';
}

/** Whether the notice is asked for at all: sign-in off, or someone signed in. */
export function shouldAskForNotice(signInEnabled: boolean, signedIn: boolean): boolean {
  return !signInEnabled || signedIn;
}

/** Whether an answer of the server makes the notice show for this identity. */
export function shouldShowNotice(
  answer: LoginDisclaimer | null,
  signInEnabled: boolean,
  identity: string,
  acceptedIdentity: string | null,
): boolean {
  if (!answer || answer.enabled !== true) return false;
  if (typeof answer.content !== 'string' || answer.content.trim() === '') return false;
  if (!signInEnabled && answer.showInAnonymousMode !== true) return false;
  return acceptedIdentity !== identity;
}
