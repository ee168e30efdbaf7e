import { NumberInput } from '@mantine/core';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { normaliseAutoUnzipLimit } from './autoUnzipLimit';

interface Props {
  value: number;
  disabled: boolean;
  onCommit: (limit: number) => void;
}

/** The archive file limit; a value that is no whole number from 1 to 100 becomes the default on leaving. */
export function AutoUnzipLimitField({ value, disabled, onCommit }: Props) {
  const { t } = useTranslation();
  const [text, setText] = useState<string | number>(value);
  useEffect(() => setText(value), [value]);
  return (
    <NumberInput
      label={t('settings.general.unpackZipLimit', 'Unpack only ZIP files with up to this many files')}
      min={1}
      max={100}
      step={1}
      allowDecimal={false}
      clampBehavior="none"
      disabled={disabled}
      value={text}
      onChange={setText}
      onBlur={() => {
        const limit = normaliseAutoUnzipLimit(text);
        setText(limit);
        onCommit(limit);
      }}
      maw={200}
    />
  );
}
