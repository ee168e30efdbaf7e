// Placing what was prepared: pause or resume placement, undo and redo, and apply.
import { Button, Group, Stack, Text } from '@mantine/core';
import { Redo2, Undo2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { useSignature } from '../SignatureProvider';

export function PlacementStep({ onApply, ready }: { onApply: () => void; ready: boolean }) {
  const { t } = useTranslation();
  const signature = useSignature();
  const { isPlacementMode, setPlacementMode, placedSignatures, placement, canUndo, canRedo } = signature;
  const count = placedSignatures.length;
  return (
    <Stack gap="sm">
      <Text size="sm" c="dimmed">
        {ready
          ? t('sign.instructions.click', 'Click on the PDF to place it. Place it as often as you need.')
          : t('sign.instructions.prepare', 'Create or choose what to place first.')}
      </Text>
      <Group gap="xs">
        <Button
          size="xs"
          variant={isPlacementMode ? 'filled' : 'light'}
          disabled={!ready}
          data-testid="sign-placement-toggle"
          onClick={() => setPlacementMode(!isPlacementMode)}
        >
          {isPlacementMode ? t('sign.pause', 'Pause placement') : t('sign.resume', 'Place on document')}
        </Button>
        <Button
          size="xs"
          variant="default"
          disabled={!canUndo}
          onClick={() => placement({ type: 'undo' })}
          aria-label={t('sign.undo', 'Undo')}
        >
          <Undo2 size={14} />
        </Button>
        <Button
          size="xs"
          variant="default"
          disabled={!canRedo}
          onClick={() => placement({ type: 'redo' })}
          aria-label={t('sign.redo', 'Redo')}
        >
          <Redo2 size={14} />
        </Button>
      </Group>
      <Button
        data-testid="sign-apply"
        disabled={count === 0 || signature.isApplyingSignatures}
        loading={signature.isApplyingSignatures}
        onClick={onApply}
      >
        {t('sign.apply', 'Apply {{count}} signatures', { count })}
      </Button>
    </Stack>
  );
}
