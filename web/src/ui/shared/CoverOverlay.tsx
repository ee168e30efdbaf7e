import { Button, Overlay, Stack, Text } from '@mantine/core';
import type { ReactNode } from 'react';

export interface CoverOverlayProps {
  message: ReactNode;
  buttonLabel: string;
  onButton: () => void;
  children: ReactNode;
}

/** Covers its content with a message and one button. */
export default function CoverOverlay({ message, buttonLabel, onButton, children }: CoverOverlayProps) {
  return (
    <div style={{ position: 'relative' }}>
      {children}
      <Overlay blur={2} center>
        <Stack align="center">
          <Text>{message}</Text>
          <Button onClick={onButton}>{buttonLabel}</Button>
        </Stack>
      </Overlay>
    </div>
  );
}
