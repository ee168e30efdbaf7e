// The stamp panel: a text with its font, size, colour and alignment, or an image.
import {
  ColorInput,
  FileButton,
  Button,
  NumberInput,
  SegmentedControl,
  Select,
  Stack,
  Text,
  TextInput,
  Image,
} from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { acceptableUpload } from '../creation/processUpload';
import { readAsDataUrl } from '../creation/uploadImage';
import { STAMP_FAMILIES } from '../fonts';
import type { SignatureParameters, TextAlignment } from '../types';

export interface SettingsProps {
  parameters: SignatureParameters;
  onChange: (patch: Partial<SignatureParameters>) => void;
  disabled?: boolean;
}

export function TextStampSettings({ parameters, onChange, disabled }: SettingsProps) {
  const { t } = useTranslation();
  return (
    <Stack gap="xs">
      <TextInput
        label={t('sign.text.label', 'Text')}
        value={parameters.signerName ?? ''}
        disabled={disabled}
        data-testid="stamp-text"
        onChange={(event) => onChange({ signatureType: 'text', signerName: event.currentTarget.value })}
      />
      <Select
        label={t('sign.text.font', 'Font')}
        data={[...STAMP_FAMILIES]}
        value={parameters.fontFamily}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) => value && onChange({ fontFamily: value })}
      />
      <NumberInput
        label={t('sign.text.size', 'Font size')}
        min={8}
        max={200}
        clampBehavior="strict"
        value={parameters.fontSize}
        disabled={disabled}
        onChange={(value) =>
          typeof value === 'number' && onChange({ fontSize: Math.min(200, Math.max(8, value)) })
        }
      />
      <ColorInput
        label={t('sign.text.colour', 'Text color')}
        value={parameters.textColor}
        disabled={disabled}
        onChange={(value) => onChange({ textColor: value })}
      />
      <SegmentedControl
        value={parameters.textAlign}
        disabled={disabled}
        onChange={(value) => onChange({ textAlign: value as TextAlignment })}
        data={[
          { value: 'left', label: t('sign.align.left', 'Left') },
          { value: 'center', label: t('sign.align.center', 'Center') },
          { value: 'right', label: t('sign.align.right', 'Right') },
        ]}
      />
    </Stack>
  );
}

export function ImageStampSettings({ parameters, onChange, disabled }: SettingsProps) {
  const { t } = useTranslation();
  const [error, setError] = useState<string | null>(null);
  return (
    <Stack gap="xs">
      <FileButton
        accept="image/png,image/jpeg,image/webp"
        onChange={(file) => {
          if (!file) return;
          if (!acceptableUpload(file)) {
            setError(
              t('sign.upload.invalid', 'Choose a PNG, JPG or WebP image up to {{size}} MB.', { size: 10 }),
            );
            return;
          }
          setError(null);
          void readAsDataUrl(file).then(
            (dataUrl) => onChange({ signatureType: 'image', signatureData: dataUrl }),
            () => setError(t('sign.upload.unreadable', 'Could not read that image.')),
          );
        }}
      >
        {(props) => (
          <Button {...props} variant="light" disabled={disabled}>
            {t('sign.upload.choose', 'Choose an image')}
          </Button>
        )}
      </FileButton>
      {error && (
        <Text c="red" size="sm">
          {error}
        </Text>
      )}
      {parameters.signatureData && <Image src={parameters.signatureData} alt="" fit="contain" h={80} />}
    </Stack>
  );
}
