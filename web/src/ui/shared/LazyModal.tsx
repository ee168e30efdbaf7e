import { Modal, type ModalProps } from '@mantine/core';
import { useEffect, useState } from 'react';

/**
 * A dialog that mounts when it is first opened and stays mounted after, so its closing
 * transition still plays. The frame holds several dialogs from the start that most sessions
 * never open; mounted closed, each cost the start a portal, a focus trap and its contents.
 * The first opening mounts it closed for one commit, so it comes in with its transition as
 * a dialog mounted from the start would.
 */
export function LazyModal(props: ModalProps) {
  const [mounted, setMounted] = useState(props.opened);
  const [settled, setSettled] = useState(props.opened);
  if (props.opened && !mounted) setMounted(true);
  useEffect(() => {
    if (mounted) setSettled(true);
  }, [mounted]);
  if (!mounted) return null;
  return <Modal {...props} opened={settled && props.opened} />;
}
