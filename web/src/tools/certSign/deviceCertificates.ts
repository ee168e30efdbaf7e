// Certificates on this computer (a PKCS#11 token, or the Windows store when the
// server reports one): how each is named, labelled and ordered.

export interface DeviceCertificate {
  alias: string;
  subjectCommonName?: string | null;
  issuerCommonName?: string | null;
  expired?: boolean;
  notYetValid?: boolean;
  notAfter?: string | null;
}

export interface HardwareCapabilities {
  windowsStoreSupported: boolean;
  pkcs11Supported: boolean;
  detectedLibraries: Array<{ path: string; name: string }>;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export const looksLikeUuid = (text: string | null | undefined): boolean => !!text && UUID.test(text.trim());

/** The subject's name unless it looks like a UUID or is empty, else the alias on the same terms, else whichever exists. */
export function certificateName(certificate: DeviceCertificate): string {
  const subject = certificate.subjectCommonName?.trim() ?? '';
  const alias = certificate.alias?.trim() ?? '';
  if (subject && !looksLikeUuid(subject)) return subject;
  if (alias && !looksLikeUuid(alias)) return alias;
  return subject || alias;
}

export function certificateLabel(certificate: DeviceCertificate): string {
  const name = certificateName(certificate);
  const issuer = certificate.issuerCommonName?.trim() ?? '';
  let label = name;
  if (issuer && issuer !== name && issuer !== (certificate.subjectCommonName ?? '').trim())
    label += ` · ${issuer}`;
  if (certificate.expired) return `${label} (expired)`;
  if (certificate.notYetValid) return `${label} (not yet valid)`;
  if (certificate.notAfter) return `${label} (expires ${certificate.notAfter.slice(0, 10)})`;
  return label;
}

export const isUsable = (certificate: DeviceCertificate): boolean =>
  !certificate.expired && !certificate.notYetValid;

function rank(certificate: DeviceCertificate): number {
  if (!isUsable(certificate)) return 2;
  return looksLikeUuid(certificate.subjectCommonName) && looksLikeUuid(certificate.alias) ? 1 : 0;
}

/** Valid with a readable name, then valid with UUID names, then expired or not yet valid; ties by name. */
export function orderCertificates(certificates: readonly DeviceCertificate[]): DeviceCertificate[] {
  return [...certificates].sort(
    (a, b) => rank(a) - rank(b) || certificateName(a).localeCompare(certificateName(b)),
  );
}

/** The alias chosen on its own: the only valid certificate, when none is chosen yet. */
export function autoChosenAlias(certificates: readonly DeviceCertificate[], current: string): string | null {
  if (current) return null;
  const usable = certificates.filter(isUsable);
  return usable.length === 1 ? usable[0]!.alias : null;
}
