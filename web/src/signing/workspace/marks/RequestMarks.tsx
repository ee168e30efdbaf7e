// The optional visible marks of a request: made with the signature creation
// tabs, placed and moved on the document, with undo and redo.
import { Button, Group, SegmentedControl, Stack, Text } from '@mantine/core';
import { Redo2, Undo2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { imageSize } from '../../../signatures/decodeImage';
import { registerSignatureFonts } from '../../../signatures/fonts';
import { WalletSettings, type Chosen } from '../../../signatures/panel/WalletSettings';
import type { PlacementAction, PlacementHistory } from '../../../signatures/placementHistory';
import { MAX_MARK_UPLOAD_BYTES, type Mark } from './markRules';
import { MarkPages, type MarkMode, type PreparedMark } from './MarkPages';

function usePreparedMark(chosen: Chosen | null): PreparedMark | null {
  const [prepared, setPrepared] = useState<PreparedMark | null>(null);
  useEffect(() => {
    let live = true;
    // Only an image that decodes is offered for placing.
    if (!chosen) setPrepared(null);
    else
      void imageSize(chosen.dataUrl).then(
        () => live && setPrepared({ type: chosen.type, dataUrl: chosen.dataUrl }),
        () => live && setPrepared(null),
      );
    return () => {
      live = false;
    };
  }, [chosen]);
  return prepared;
}

export function RequestMarks({
  bytes,
  history,
  onAction,
  disabled,
}: {
  bytes: Uint8Array | null;
  history: PlacementHistory<Mark>;
  onAction: (action: PlacementAction<Mark>) => void;
  disabled: boolean;
}) {
  const { t } = useTranslation();
  const [chosen, setChosen] = useState<Chosen | null>(null);
  const [mode, setMode] = useState<MarkMode>('place');
  const prepared = usePreparedMark(chosen);
  useEffect(registerSignatureFonts, []);

  return (
    <Stack gap="sm" data-testid="signing-marks">
      <Text fw={600}>{t('signing.marks.title', 'Visible marks (optional)')}</Text>
      <Group align="flex-start" gap="lg" wrap="wrap">
        <Stack gap="xs" w={320}>
          <WalletSettings
            chosen={chosen?.dataUrl ?? null}
            onChoose={setChosen}
            maxUploadBytes={MAX_MARK_UPLOAD_BYTES}
          />
        </Stack>
        <Stack gap="xs" style={{ flex: 1, minWidth: 0, overflowX: 'auto' }}>
          <Group gap="xs">
            <SegmentedControl
              size="xs"
              value={mode}
              onChange={(value) => setMode(value as MarkMode)}
              data-testid="signing-marks-mode"
              data={[
                { value: 'place', label: t('signing.marks.place', 'Place') },
                { value: 'move', label: t('signing.marks.move', 'Move') },
              ]}
            />
            <Button
              size="compact-sm"
              variant="default"
              leftSection={<Undo2 size={14} />}
              disabled={disabled || history.past.length === 0}
              onClick={() => onAction({ type: 'undo' })}
              data-testid="signing-marks-undo"
            >
              {t('signing.marks.undo', 'Undo')}
            </Button>
            <Button
              size="compact-sm"
              variant="default"
              leftSection={<Redo2 size={14} />}
              disabled={disabled || history.future.length === 0}
              onClick={() => onAction({ type: 'redo' })}
              data-testid="signing-marks-redo"
            >
              {t('signing.marks.redo', 'Redo')}
            </Button>
          </Group>
          <Text size="xs" c="dimmed">
            {mode === 'move'
              ? t('signing.marks.moveHint', 'Drag a mark to move it.')
              : prepared
                ? t('signing.marks.placeHint', 'Click on the document to place your mark.')
                : t('signing.marks.createHint', 'Create a signature to place it on the document.')}
          </Text>
          <MarkPages
            bytes={bytes}
            marks={history.current}
            mode={mode}
            prepared={disabled ? null : prepared}
            onAction={disabled ? null : onAction}
          />
        </Stack>
      </Group>
    </Stack>
  );
}
