// The multipart bodies of group signing: creating a session and signing a request.
import type { SignRequest, SigningSession } from '../signingItems';

export interface AppearanceSettings {
  showSignature?: boolean;
  pageNumber?: number | null;
  reason?: string;
  location?: string;
  showLogo?: boolean;
  includeSummaryPage?: boolean;
}

/** What the server is told: the visible-signature fields only when the signature is shown. */
export function chosenAppearance(appearance: AppearanceSettings): AppearanceSettings {
  const { showSignature, includeSummaryPage } = appearance;
  if (!showSignature) return { showSignature: false, includeSummaryPage };
  return appearance;
}

export interface NewSession {
  file: File;
  documentName: string;
  participantUserIds: ReadonlyArray<string | number>;
  dueDate?: string | null;
  appearance: AppearanceSettings;
}

/**
 * The workbench file a new request sends: the one selected file, or the only file
 * when nothing is selected; none when several are selected, so the user chooses.
 */
export function requestTarget<F extends { id: string }>(
  files: readonly F[],
  selectedIds: readonly string[],
): F | undefined {
  const selected = files.filter((file) => selectedIds.includes(file.id));
  if (selected.length === 1) return selected[0];
  return selected.length === 0 && files.length === 1 ? files[0] : undefined;
}

/** The appearance as session metadata: unset and blank entries are left out. */
export function workflowMetadata(appearance: AppearanceSettings): Record<string, unknown> {
  return Object.fromEntries(
    Object.entries(appearance).filter(
      ([, value]) =>
        value !== undefined && value !== null && !(typeof value === 'string' && value.trim() === ''),
    ),
  );
}

export function createSessionForm(session: NewSession): FormData {
  const form = new FormData();
  form.append('file', session.file);
  form.append('workflowType', 'SIGNING');
  form.append('documentName', session.documentName);
  session.participantUserIds.forEach((id, index) => form.append(`participantUserIds[${index}]`, String(id)));
  if (session.dueDate) form.append('dueDate', session.dueDate);
  form.append('notifyOnCreate', 'true');
  const metadata = workflowMetadata(session.appearance);
  if (Object.keys(metadata).length > 0) form.append('workflowMetadata', JSON.stringify(metadata));
  return form;
}

export type CertificateChoice =
  | { kind: 'USER_CERT' }
  | { kind: 'SERVER' }
  | {
      kind: 'upload';
      format: 'PKCS12' | 'PFX' | 'PEM' | 'JKS';
      password?: string;
      p12File?: File | null;
      jksFile?: File | null;
      privateKeyFile?: File | null;
      certFile?: File | null;
    };

/** A visible mark in PDF points from the page's top-left, pages counted from 0. */
export interface WetSignature {
  type: string;
  data: string;
  page: number;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface SignSubmission {
  certificate: CertificateChoice;
  reason?: string;
  location?: string;
  marks: readonly WetSignature[];
}

/** The session's settings as the request knows them. */
export type SessionSettings = AppearanceSettings & { reason?: string; location?: string };

/** The settings a request carries from its session; anything unreadable is left out. */
export function sessionSettings(request: Pick<SignRequest, 'workflowMetadata'>): SessionSettings {
  let metadata = request.workflowMetadata;
  if (typeof metadata === 'string') {
    try {
      metadata = metadata.trim() ? JSON.parse(metadata) : null;
    } catch {
      metadata = null;
    }
  }
  if (!metadata || typeof metadata !== 'object') return {};
  const source = metadata as Record<string, unknown>;
  const settings: SessionSettings = {};
  if (typeof source.showSignature === 'boolean') settings.showSignature = source.showSignature;
  if (typeof source.showLogo === 'boolean') settings.showLogo = source.showLogo;
  const page = Number(source.pageNumber);
  if (source.pageNumber !== null && Number.isInteger(page) && page >= 1) settings.pageNumber = page;
  if (typeof source.reason === 'string' && source.reason.trim()) settings.reason = source.reason;
  if (typeof source.location === 'string' && source.location.trim()) settings.location = source.location;
  return settings;
}

export function signRequestForm(submission: SignSubmission, settings: SessionSettings): FormData {
  const form = new FormData();
  const { certificate } = submission;
  if (certificate.kind === 'upload') {
    form.append('certType', certificate.format);
    const files: Array<[string, File | null | undefined]> =
      certificate.format === 'PEM'
        ? [
            ['privateKeyFile', certificate.privateKeyFile],
            ['certFile', certificate.certFile],
          ]
        : certificate.format === 'JKS'
          ? [['jksFile', certificate.jksFile]]
          : [['p12File', certificate.p12File]];
    for (const [name, file] of files) if (file) form.append(name, file);
    if (certificate.password) form.append('password', certificate.password);
  } else form.append('certType', certificate.kind);
  if (settings.showSignature !== undefined) form.append('showSignature', String(settings.showSignature));
  if (settings.pageNumber !== undefined && settings.pageNumber !== null)
    form.append('pageNumber', String(settings.pageNumber));
  if (settings.showLogo !== undefined) form.append('showLogo', String(settings.showLogo));
  const reason = submission.reason?.trim() || settings.reason;
  const location = submission.location?.trim() || settings.location;
  if (reason) form.append('reason', reason);
  if (location) form.append('location', location);
  if (submission.marks.length > 0) form.append('wetSignaturesData', JSON.stringify(submission.marks));
  return form;
}

/** Finalizing needs at least one signature. */
export function canFinalize(session: SigningSession): boolean {
  return (session.participants ?? []).some((participant) => participant.status === 'SIGNED');
}

/** Whether every participant has signed: finalizing then loads the complete signed PDF. */
export function everyoneSigned(session: SigningSession): boolean {
  const participants = session.participants ?? [];
  return participants.length > 0 && participants.every((participant) => participant.status === 'SIGNED');
}

/** The name of the signed PDF: the server's, else the document's without extension and "_signed.pdf". */
export function signedFileName(documentName: string, dispositionName: string | null): string {
  if (dispositionName) return dispositionName;
  const dot = documentName.lastIndexOf('.');
  return `${dot > 0 ? documentName.slice(0, dot) : documentName}_signed.pdf`;
}

/** Added participants: each notified, with the default reason when one is given. */
export function participantsBody(
  userIds: ReadonlyArray<string | number>,
  defaultReason: string,
): Array<{ userId: string | number; defaultReason?: string; sendNotification: true }> {
  const reason = defaultReason.trim();
  return userIds.map((id) => {
    const userId = typeof id === 'string' && /^\d+$/.test(id) ? Number(id) : id;
    return reason
      ? { userId, defaultReason: reason, sendNotification: true }
      : { userId, sendNotification: true };
  });
}

export type UploadedCertificate = Extract<CertificateChoice, { kind: 'upload' }>;

/** Whether the files the format needs are all chosen. */
export function hasCertificateFiles(certificate: UploadedCertificate): boolean {
  switch (certificate.format) {
    case 'PEM':
      return !!certificate.privateKeyFile && !!certificate.certFile;
    case 'JKS':
      return !!certificate.jksFile;
    default:
      return !!certificate.p12File;
  }
}

/** The check of an uploaded certificate names PKCS#12 and PFX stores alike "P12". */
export function certificateCheckForm(certificate: UploadedCertificate, participantToken?: string): FormData {
  const form = new FormData();
  form.append('password', certificate.password ?? '');
  if (participantToken) form.append('participantToken', participantToken);
  if (certificate.format === 'PEM') {
    form.append('certType', 'PEM');
    if (certificate.privateKeyFile) form.append('privateKeyFile', certificate.privateKeyFile);
    if (certificate.certFile) form.append('certFile', certificate.certFile);
  } else if (certificate.format === 'JKS') {
    form.append('certType', 'JKS');
    if (certificate.jksFile) form.append('jksFile', certificate.jksFile);
  } else {
    form.append('certType', 'P12');
    if (certificate.p12File) form.append('p12File', certificate.p12File);
  }
  return form;
}
