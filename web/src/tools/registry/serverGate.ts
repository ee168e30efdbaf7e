/**
 * Whether the processing server's state lets a tool run. Only work that goes to
 * the server waits for it: a tool that runs in the page runs whatever the
 * server's state, since the application may well ship without a server.
 */
import { translate } from '../../i18n/translate';
import type { BackendStatus } from '../../server/backendStatus';

export type ServerGateReason = 'starting' | 'unavailable' | 'notInstalled';

export function serverGateReason(status: BackendStatus, runsInPage: boolean): ServerGateReason | null {
  if (runsInPage || status.status === 'healthy') return null;
  if (status.status === 'starting') return 'starting';
  return status.notInstalled ? 'notInstalled' : 'unavailable';
}

export function serverGateText(reason: ServerGateReason): string {
  switch (reason) {
    case 'starting':
      return translate('backendHealth.starting', 'Backend starting up...');
    case 'unavailable':
      return translate('backendHealth.unavailable', 'Backend is unavailable');
    case 'notInstalled':
      return translate(
        'backendHealth.notInstalled',
        'This tool needs the PDF processing server, which is not installed.',
      );
  }
}
