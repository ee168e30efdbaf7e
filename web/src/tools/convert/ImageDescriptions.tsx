// PDF/UA image descriptions: the server lists the images that lack one, and what
// is typed per image becomes the conversion's alt-text lines.
import { Alert, Button, Stack, Text, TextInput } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { findUndescribedImages, type UndescribedImage } from './imageDescriptions';
import { altTextFromDescriptions, parseAltTextLines } from './requestFields';

type Listing =
  | { state: 'idle' }
  | { state: 'loading' }
  | { state: 'failed' }
  | { state: 'listed'; images: UndescribedImage[] };

export function ImageDescriptions({
  file,
  profile,
  altText,
  disabled,
  onAltTextChange,
}: {
  file: File;
  profile: string;
  altText: string;
  disabled?: boolean;
  onAltTextChange: (altText: string) => void;
}) {
  const { t } = useTranslation();
  const [listing, setListing] = useState<Listing>({ state: 'idle' });
  // Typed text is kept as typed; only the stored lines are trimmed.
  const [descriptions, setDescriptions] = useState<Record<string, string>>(() =>
    Object.fromEntries(parseAltTextLines(altText).map(({ id, text }) => [id, text])),
  );

  const find = () => {
    setListing({ state: 'loading' });
    findUndescribedImages(file, profile).then(
      (images) => setListing({ state: 'listed', images }),
      (error: unknown) => {
        console.warn('[convert] Could not list the images needing a description:', error);
        setListing({ state: 'failed' });
      },
    );
  };
  const describe = (id: string, text: string) => {
    const next = { ...descriptions, [id]: text };
    setDescriptions(next);
    onAltTextChange(altTextFromDescriptions(next));
  };

  return (
    <Stack gap="xs" data-testid="convert-image-descriptions">
      <Button
        size="compact-sm"
        variant="light"
        disabled={disabled}
        loading={listing.state === 'loading'}
        onClick={find}
        data-testid="convert-find-images"
      >
        {t('convert.pdfua.findImages', 'Find images needing a description')}
      </Button>
      {listing.state === 'failed' && (
        <Alert color="yellow" data-testid="convert-images-failed">
          {t(
            'convert.pdfua.imagesFailed',
            'The images could not be listed. Convert anyway and the response reports what is missing.',
          )}
        </Alert>
      )}
      {listing.state === 'listed' && listing.images.length === 0 && (
        <Text size="sm" c="dimmed" data-testid="convert-no-images">
          {t('convert.pdfua.noImages', 'No image is missing a description.')}
        </Text>
      )}
      {listing.state === 'listed' &&
        listing.images.map((image) => (
          <TextInput
            key={image.id}
            label={t('convert.pdfua.imageLabel', 'Image {{id}}', { id: image.id })}
            description={
              image.page === null
                ? undefined
                : t('convert.pdfua.imagePage', 'Page {{page}}', { page: image.page })
            }
            disabled={disabled}
            value={descriptions[image.id] ?? ''}
            onChange={(event) => describe(image.id, event.currentTarget.value)}
            data-image-id={image.id}
          />
        ))}
    </Stack>
  );
}
