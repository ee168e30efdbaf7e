import { Alert, Text } from '@mantine/core';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { evaluatePageSelectionWithWarning } from './evaluatePageSelection';

const SETTLE_MS = 300;
// Without a known page count every plausible page number is checked.
const ASSUMED_PAGE_COUNT = 100_000;

export function hasSyntaxIssue(text: string, pageCount: number | undefined): boolean {
  if (text.trim() === '') return false;
  try {
    return evaluatePageSelectionWithWarning(text, pageCount || ASSUMED_PAGE_COUNT).warning !== null;
  } catch {
    return true;
  }
}

interface PageSelectionSyntaxHintProps {
  input: string;
  pageCount?: number;
  variant?: 'panel' | 'compact';
}

/** One sentence under a page field once the typing has settled; nothing while the text reads well. */
export function PageSelectionSyntaxHint({
  input,
  pageCount,
  variant = 'panel',
}: PageSelectionSyntaxHintProps) {
  const { t } = useTranslation();
  const [settled, setSettled] = useState(input);

  useEffect(() => {
    const timer = window.setTimeout(() => setSettled(input), SETTLE_MS);
    return () => window.clearTimeout(timer);
  }, [input]);

  if (!hasSyntaxIssue(settled, pageCount)) return null;
  const message = t(
    'bulkSelection.syntaxError',
    'There is a syntax issue. See Page Selection tips for help.',
  );
  if (variant === 'panel') {
    return (
      <Alert color="red" variant="light" w="100%" role="status">
        {message}
      </Alert>
    );
  }
  return (
    <Text size="xs" c="red" lineClamp={2} role="status">
      {message}
    </Text>
  );
}
