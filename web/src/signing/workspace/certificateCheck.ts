// An uploaded certificate is checked once the user stops changing it: every
// change restarts the wait, and the answer to an older change is dropped.
export const CERTIFICATE_CHECK_DELAY_MS = 600;

export interface CertificateVerdict {
  valid: boolean;
  subjectName?: string;
  notAfter?: string;
  error?: string;
}

export type CheckState =
  { kind: 'idle' } | { kind: 'checking' } | { kind: 'done'; verdict: CertificateVerdict };

export function createCertificateCheck<T>(
  check: (value: T) => Promise<CertificateVerdict>,
  onState: (state: CheckState) => void,
  delayMs = CERTIFICATE_CHECK_DELAY_MS,
) {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let generation = 0;
  const stop = () => {
    generation += 1;
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  return {
    /** A changed certificate; null when it is incomplete and cannot be checked. */
    changed(value: T | null) {
      stop();
      if (value === null) {
        onState({ kind: 'idle' });
        return;
      }
      const mine = generation;
      onState({ kind: 'checking' });
      timer = setTimeout(() => {
        timer = null;
        check(value).then(
          (verdict) => mine === generation && onState({ kind: 'done', verdict }),
          (error: unknown) =>
            mine === generation &&
            onState({
              kind: 'done',
              verdict: { valid: false, error: error instanceof Error ? error.message : String(error) },
            }),
        );
      }, delayMs);
    },
    cancel: stop,
  };
}
