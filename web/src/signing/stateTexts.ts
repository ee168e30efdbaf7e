// The shown state line of a signing item.
import type { TFunction } from 'i18next';

import type { ItemState } from './signingItems';

export function stateText(t: TFunction, state: ItemState): string {
  switch (state.id) {
    case 'needsSignature':
      return t('signing.state.needsSignature', 'Needs your signature');
    case 'finalized':
      return t('signing.state.finalized', 'Finalized');
    case 'closed':
      return t('signing.state.closed', 'Closed');
    case 'readyToFinalize':
      return t('signing.state.readyToFinalize', 'Ready to finalize');
    case 'signatureCount':
      return t('signing.state.signatureCount', '{{signedCount}}/{{totalCount}} signatures', {
        signedCount: state.signed,
        totalCount: state.total,
      });
    case 'awaiting':
      return t('signing.state.awaiting', 'Awaiting signatures');
    case 'accessExpired':
      return t('signing.state.accessExpired', 'Access expired');
    case 'submitted':
      return t('signing.state.submitted', 'Submitted · awaiting finalization');
    case 'declined':
      return t('signing.state.declined', 'Declined');
    case 'viewed':
      return t('signing.state.viewed', 'Viewed');
    case 'pending':
      return t('signing.state.pending', 'Pending');
  }
}
