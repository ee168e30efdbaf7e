import type { ModalProps } from '@mantine/core';

import { lazyDialog } from './lazyDialog';

/**
 * A dialog that mounts when it is first opened and stays mounted after, so its closing
 * transition still plays. The frame holds several dialogs from the start that most sessions
 * never open; mounted closed, each cost the start a portal, a focus trap and its contents,
 * and the component kit's dialog code (with its scroll area) cost the start its loading.
 */
export const LazyModal = lazyDialog<ModalProps>(() =>
  import('./LoadedModal').then((module) => module.LoadedModal),
);
