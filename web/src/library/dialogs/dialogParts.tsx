import { ActionIcon, Alert, Button, Group, Tooltip, type ActionIconProps } from '@mantine/core';
import { useCallback, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

/** A dialog's running action: busy while it runs, its failure shown in the dialog. */
export function useDialogAction(fallback: string) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = useCallback(
    async (work: () => Promise<void>): Promise<boolean> => {
      setBusy(true);
      setError(null);
      try {
        await work();
        return true;
      } catch (reason) {
        setError(reason instanceof Error && reason.message ? reason.message : fallback);
        return false;
      } finally {
        setBusy(false);
      }
    },
    [fallback],
  );
  return { busy, error, setError, run };
}

interface FooterProps {
  error?: string | null;
  busy?: boolean;
  onCancel: () => void;
  submitLabel: string;
  /** Absent for a form's submit button. */
  onSubmit?: () => void;
  danger?: boolean;
  disabled?: boolean;
  extra?: ReactNode;
}

/** The error line and the Cancel and submit buttons of a dialog. */
export function DialogFooter({
  error,
  busy,
  onCancel,
  submitLabel,
  onSubmit,
  danger,
  disabled,
  extra,
}: FooterProps) {
  const { t } = useTranslation();
  return (
    <>
      {error && (
        <Alert color="red" role="alert">
          {error}
        </Alert>
      )}
      <Group justify="flex-end">
        <Button variant="default" onClick={onCancel}>
          {t('cancel', 'Cancel')}
        </Button>
        {extra}
        <Button
          type={onSubmit ? 'button' : 'submit'}
          color={danger ? 'red' : undefined}
          loading={busy}
          disabled={disabled}
          onClick={onSubmit}
        >
          {submitLabel}
        </Button>
      </Group>
    </>
  );
}

/** An icon button whose label is both its tooltip and its accessible name. */
export function LabelledIcon({
  label,
  onClick,
  children,
  ...props
}: { label: string; onClick: () => void; children: ReactNode } & ActionIconProps) {
  return (
    <Tooltip label={label}>
      <ActionIcon variant="subtle" aria-label={label} onClick={onClick} {...props}>
        {children}
      </ActionIcon>
    </Tooltip>
  );
}
