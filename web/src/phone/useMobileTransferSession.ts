import { useEffect, useRef, useState } from 'react';

import { useAppConfig } from '../server/AppConfigProvider';
import { phoneAddress } from '../library/serverStorage/shareRules';
import { TransferSession, type TransferState } from './transferSession';

function serverUrlOverride(): string | null {
  try {
    return localStorage.getItem('server_url');
  } catch {
    return null;
  }
}

/** A phone transfer for as long as the calling dialog is open; `route` is the phone page. */
export function useMobileTransferSession(
  route: 'mobile-scanner' | 'mobile-sign',
  receiver: (file: File) => void | Promise<void>,
) {
  const { config } = useAppConfig();
  const receiverRef = useRef(receiver);
  receiverRef.current = receiver;
  const [state, setState] = useState<TransferState | null>(null);

  useEffect(() => {
    const session = new TransferSession((file) => receiverRef.current(file), setState);
    void session.start();
    return () => session.stop();
  }, []);

  const address =
    state?.sessionId != null
      ? phoneAddress(route, state.sessionId, serverUrlOverride(), config?.frontendUrl)
      : null;
  return { state, address };
}
