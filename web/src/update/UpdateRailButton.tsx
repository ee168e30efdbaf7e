import { UnstyledButton } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { lazyDialog } from '../ui/shared/lazyDialog';
import { useUpdateState, type UpdatePhase } from './updateStore';

const UpdateDialog = lazyDialog(() => import('./UpdateDialog').then((module) => module.UpdateDialog));

const SHOWN_PHASES: readonly UpdatePhase[] = ['available', 'downloading', 'installing', 'failed'];

function SquareArrowDownIcon() {
  return (
    <svg
      width="20"
      height="20"
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="2"
      aria-hidden
    >
      <rect width="18" height="18" x="3" y="3" rx="2" />
      <path d="M12 8v8" />
      <path d="m8 12 4 4 4-4" />
    </svg>
  );
}

export function UpdateRailButton() {
  const { t } = useTranslation();
  const update = useUpdateState();
  const [open, setOpen] = useState(false);
  if (!update.version || !SHOWN_PHASES.includes(update.phase)) return null;

  const systemManaged = update.canInstall === false;
  let label: string;
  if (systemManaged) {
    label = t('native.update.railSystem', 'Update by package manager');
  } else if (update.phase === 'downloading' && update.percent !== null) {
    label = t('native.update.railPercent', 'Updating {{percent}}%', { percent: update.percent });
  } else if (update.phase === 'downloading' || update.phase === 'installing') {
    label = t('native.update.railWorking', 'Updating');
  } else {
    label = t('native.update.rail', 'Update');
  }

  return (
    <>
      <UnstyledButton
        data-testid="app-update-button"
        onClick={() => setOpen(true)}
        title={
          systemManaged
            ? t('native.update.systemManaged', "Updates come from your system's package manager.")
            : undefined
        }
        style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 4, fontSize: 12 }}
      >
        <SquareArrowDownIcon />
        <span>{label}</span>
      </UnstyledButton>
      <UpdateDialog opened={open} onClose={() => setOpen(false)} update={update} />
    </>
  );
}
