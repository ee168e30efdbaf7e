import { Stack, TextInput } from '@mantine/core';
import { useEffect, useState } from 'react';

import { isValidPageField } from '../pageSelection/pageFieldCheck';
import { PageSelectionSyntaxHint } from '../pageSelection/PageSelectionSyntaxHint';

const CHECK_DELAY_MS = 300;

export interface PageFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  /** Shown once typing has settled while the text is not empty and fails `check`. */
  invalidText?: string;
  /** The test the text must pass; the server-side page field check by default. */
  check?: (text: string) => boolean;
  /** Adds the page-selection syntax hint (for texts the browser evaluates itself). */
  syntaxHint?: boolean;
  pageCount?: number;
  disabled?: boolean;
  description?: string;
}

/** Whether a settled text should show the field's error: only a non-empty text that fails. */
export function pageFieldShowsError(text: string, check: (text: string) => boolean): boolean {
  return text.trim() !== '' && !check(text);
}

/** A page-selection text field that checks itself a moment after typing stops. */
export function PageField({
  label,
  value,
  onChange,
  placeholder,
  invalidText,
  check = isValidPageField,
  syntaxHint,
  pageCount,
  disabled,
  description,
}: PageFieldProps) {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = window.setTimeout(() => setSettled(value), CHECK_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [value]);
  const error = invalidText && pageFieldShowsError(settled, check) ? invalidText : undefined;
  return (
    <Stack gap={4}>
      <TextInput
        label={label}
        description={description}
        value={value}
        placeholder={placeholder}
        disabled={disabled}
        error={error}
        onChange={(event) => onChange(event.currentTarget.value)}
      />
      {syntaxHint ? <PageSelectionSyntaxHint input={value} pageCount={pageCount} variant="compact" /> : null}
    </Stack>
  );
}
