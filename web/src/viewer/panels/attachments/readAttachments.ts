// The embedded files of the shown document: a portfolio's members or an ordinary PDF's
// attachments, read the same way with the same limit.
import { translate } from '../../../i18n/translate';
import type { PortfolioMember } from '../../portfolio/embeddedFiles';
import { portfolioOf, type Portfolio, type PortfolioSource } from '../../portfolio/readPortfolio';

export interface AttachmentItem {
  kind: 'member' | 'attachment';
  member: PortfolioMember;
  portfolio: Portfolio;
}

export interface ReadAttachments {
  items: AttachmentItem[];
  /** False when a limit left entries out. */
  complete: boolean;
}

export async function readAttachments(document: PortfolioSource): Promise<ReadAttachments> {
  let portfolio: Portfolio;
  try {
    portfolio = await portfolioOf(document);
  } catch (error) {
    throw new Error(
      translate('viewer.attachments.unavailable', 'Attachment support is unavailable for this viewer.'),
      { cause: error },
    );
  }
  const kind = portfolio.isPortfolio ? 'member' : 'attachment';
  return {
    items: portfolio.members.map((member) => ({ kind, member, portfolio })),
    complete: portfolio.complete,
  };
}
