// What every workspace action shares: one action at a time, a toast on
// failure, and the expired-access text whenever the server says so.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useFrameFiles } from '../../services/seams/frameFiles';
import { showToast } from '../../ui/toasts/toastStore';

function replyText(error: unknown): { status?: number; text: string; data: unknown } {
  const response = (error as { response?: { status?: number; data?: unknown } } | null)?.response;
  const data = response?.data;
  const text =
    typeof data === 'string'
      ? data
      : data instanceof ArrayBuffer
        ? new TextDecoder().decode(data)
        : JSON.stringify(data ?? '');
  return { status: response?.status, text, data };
}

export function isAccessExpired(error: unknown): boolean {
  const reply = replyText(error);
  return reply.status === 403 && reply.text.includes('Participant access expired');
}

/** The server's own explanation of a refused request, when it gave one. */
export function serverDetail(error: unknown): string | null {
  const { data } = replyText(error);
  const detail = (data as { detail?: unknown } | null)?.detail;
  return typeof detail === 'string' && detail.trim() !== '' ? detail : null;
}

export function useAddPdf() {
  const { addFiles } = useFrameFiles();
  return async (bytes: Uint8Array, name: string) => {
    await addFiles([new File([bytes.slice().buffer], name, { type: 'application/pdf' })]);
  };
}

export function useWorkspaceAction(onChanged: () => void) {
  const { t } = useTranslation();
  const [busy, setBusy] = useState(false);
  const run = async (
    work: () => Promise<void>,
    failure: string,
    options: { preferDetail?: boolean; notFound?: { title: string; body: string } } = {},
  ): Promise<boolean> => {
    setBusy(true);
    try {
      await work();
      onChanged();
      return true;
    } catch (error) {
      if (options.notFound && replyText(error).status === 404) {
        showToast({ alertType: 'warning', ...options.notFound });
        return false;
      }
      showToast({
        alertType: 'error',
        title: isAccessExpired(error)
          ? t(
              'signing.accessExpired',
              'Your access to this signing request has expired. Ask the sender for a new request.',
            )
          : ((options.preferDetail ? serverDetail(error) : null) ?? failure),
      });
      return false;
    } finally {
      setBusy(false);
    }
  };
  return { busy, run };
}
