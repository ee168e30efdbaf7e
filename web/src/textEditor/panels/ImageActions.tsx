import { Button, Group } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { TransformImageCommand, type ImageTurn } from '../commands/imageTransform';
import { asOne } from '../commands/selectionActions';
import { replaceWithPickedImage } from '../dialogs/insertPickedImage';
import type { ImageSnapshot } from '../model/snapshot';
import { dispatchCommand } from './dispatchCommand';
import { canEditImageElsewhere, editImageElsewhere } from './externalEdit/externalImageEdit';

/** Turning, mirroring and replacing the selected images. */
export function ImageActions({ images }: { images: ImageSnapshot[] }) {
  const { t } = useTranslation();
  const unlocked = images.filter((image) => !image.locked);
  const turn = (mode: ImageTurn) =>
    dispatchCommand(
      asOne(unlocked.map((image) => new TransformImageCommand(image.pageIndex, image.id, mode))),
    );
  const only = images.length === 1 ? images[0] : undefined;
  return (
    <Group gap={4} data-testid="text-editor-image-actions">
      <Button size="compact-xs" variant="default" onClick={() => turn('rotate-ccw')}>
        {t('pdfTextEditor.image.rotateLeft', 'Rotate 90° left')}
      </Button>
      <Button size="compact-xs" variant="default" onClick={() => turn('rotate-cw')}>
        {t('pdfTextEditor.image.rotateRight', 'Rotate 90° right')}
      </Button>
      <Button size="compact-xs" variant="default" onClick={() => turn('flip-h')}>
        {t('pdfTextEditor.image.flipH', 'Flip horizontal')}
      </Button>
      <Button size="compact-xs" variant="default" onClick={() => turn('flip-v')}>
        {t('pdfTextEditor.image.flipV', 'Flip vertical')}
      </Button>
      {only && !only.locked && (
        <Button
          size="compact-xs"
          variant="default"
          onClick={() => void replaceWithPickedImage(only.pageIndex, only.id)}
        >
          {t('pdfTextEditor.image.replace', 'Replace, keeping placement')}
        </Button>
      )}
      {only && !only.locked && canEditImageElsewhere() && (
        <Button
          size="compact-xs"
          variant="default"
          onClick={() => void editImageElsewhere(only.pageIndex, only.id)}
        >
          {t('pdfTextEditor.image.editElsewhere', 'Edit in another app')}
        </Button>
      )}
    </Group>
  );
}
