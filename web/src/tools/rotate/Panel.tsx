import { Stack } from '@mantine/core';
import { useEffect } from 'react';

import { useRotateParameters } from './parameters';
import { RotateSettings } from './Settings';

/** Rotate's panel: quarter turns by button or by the arrow keys while it is open. */
export default function RotatePanel() {
  const { parameters, rotateClockwise, rotateAnticlockwise } = useRotateParameters();

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      // Arrow keys in a text field move the caret, not the pages.
      const target = event.target;
      if (target instanceof Element && target.closest('input, textarea, [contenteditable="true"]')) return;
      if (event.key === 'ArrowRight') rotateClockwise();
      else if (event.key === 'ArrowLeft') rotateAnticlockwise();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [rotateClockwise, rotateAnticlockwise]);

  return (
    <Stack gap="md" p="md">
      <RotateSettings
        angle={parameters.angle}
        onRotateClockwise={rotateClockwise}
        onRotateAnticlockwise={rotateAnticlockwise}
      />
    </Stack>
  );
}
