// The embedded files of the shown document: a portfolio's members (pdf-lib) or, for an
// ordinary PDF, its attachments as the engine reports them.
import { withTimeout } from '../../../files/store/blobValues';
import { translate } from '../../../i18n/translate';
import type { ViewerDocument } from '../../document/ViewerDocument';
import { readPortfolioCached, type Portfolio, type PortfolioMember } from '../../portfolio/readPortfolio';

export type AttachmentItem =
  | { kind: 'member'; member: PortfolioMember; portfolio: Portfolio }
  | { kind: 'attachment'; name: string; description: string; bytes: Uint8Array };

const TIMEOUT_MS = 10_000;

interface EngineAttachment {
  filename?: string;
  rawFilename?: string;
  description?: string;
  content?: Uint8Array;
}

export async function readAttachments(
  document: ViewerDocument,
  bytes: () => Promise<ArrayBuffer>,
): Promise<AttachmentItem[]> {
  const portfolio = await readPortfolioCached(document.key, bytes).catch(() => null);
  if (portfolio?.isPortfolio) {
    return portfolio.members.map((member) => ({ kind: 'member', member, portfolio }));
  }
  const found = ((await withTimeout(
    document.pdfjs().then(
      (proxy) => proxy.getAttachments(),
      (error: unknown) => {
        throw new Error(
          translate('viewer.attachments.unavailable', 'Attachment support is unavailable for this viewer.'),
          { cause: error },
        );
      },
    ),
    TIMEOUT_MS,
    'Attachment fetch timeout after 10 seconds',
  )) ?? {}) as Record<string, EngineAttachment>;
  return Object.values(found).map((attachment) => ({
    kind: 'attachment',
    name: attachment.filename ?? attachment.rawFilename ?? '',
    description: attachment.description ?? '',
    bytes: attachment.content ?? new Uint8Array(),
  }));
}
