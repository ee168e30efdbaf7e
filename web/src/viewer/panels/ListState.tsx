// The states a sidebar list passes through before it shows its items.
import { Button, Stack, Text } from '@mantine/core';
import type { ReactNode } from 'react';

export interface ListTexts {
  noDocument: string;
  loading: string;
  none: string;
  noMatch: string;
  retry: string;
}

/** The message for the list's state, or the items themselves. */
export function ListState({
  hasDocument,
  loading,
  error,
  total,
  shown,
  texts,
  onRetry,
  children,
}: {
  hasDocument: boolean;
  loading: boolean;
  error: string | null;
  total: number;
  shown: number;
  texts: ListTexts;
  onRetry: () => void;
  children: ReactNode;
}) {
  const dim = (text: string) => (
    <Text size="sm" c="dimmed">
      {text}
    </Text>
  );
  if (!hasDocument) return dim(texts.noDocument);
  if (loading) return dim(texts.loading);
  if (error !== null)
    return (
      <Stack gap={4}>
        <Text size="sm" c="red" role="alert">
          {error}
        </Text>
        <Button size="xs" variant="light" onClick={onRetry}>
          {texts.retry}
        </Button>
      </Stack>
    );
  if (total === 0) return dim(texts.none);
  if (shown === 0) return dim(texts.noMatch);
  return <>{children}</>;
}
