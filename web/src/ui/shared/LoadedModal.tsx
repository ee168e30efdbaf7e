import { Modal, type ModalProps } from '@mantine/core';

/** The component kit's dialog, in a chunk of its own with its scroll area and focus trap. */
export function LoadedModal(props: ModalProps) {
  return <Modal {...props} />;
}
