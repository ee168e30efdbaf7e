import { ScrollArea, Stack, Text, TextInput, UnstyledButton } from '@mantine/core';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { Change } from '../engine/types';
import { BASE_HIGHLIGHT, COMPARISON_HIGHLIGHT } from '../operation/resultTypes';

function ChangeList({
  title,
  changes,
  side,
  color,
  onSelect,
  testId,
}: {
  title: string;
  changes: Change[];
  side: 'base' | 'comparison';
  color: string;
  onSelect: (change: Change) => void;
  testId: string;
}) {
  const { t } = useTranslation();
  return (
    <Stack gap={4} data-testid={testId}>
      <Text size="sm" fw={700}>
        {title}
      </Text>
      {changes.length === 0 && (
        <Text size="xs" c="dimmed">
          {t('compare.noChanges', 'No changes found')}
        </Text>
      )}
      {changes.map((change) => (
        <UnstyledButton
          key={change.id}
          onClick={() => onSelect(change)}
          data-testid="compare-change"
          style={{ borderLeft: `3px solid ${color}`, paddingLeft: 6 }}
        >
          <Text size="xs">{change[side]?.text}</Text>
          <Text size="xs" c="dimmed">
            {t('compare.changePage', 'Page {{page}}', { page: change[side]?.page })}
          </Text>
        </UnstyledButton>
      ))}
    </Stack>
  );
}

/** Deletions and additions, searchable; choosing one shows it in both panes. */
/** The lists' height when they lie under the pages. */
const BELOW_HEIGHT_PX = 180;

export function ChangeLists({
  changes,
  onSelect,
  below = false,
}: {
  changes: Change[];
  onSelect: (change: Change) => void;
  /** Under the pages across the view's width, rather than a column beside them. */
  below?: boolean;
}) {
  const { t } = useTranslation();
  const [query, setQuery] = useState('');
  const needle = query.trim().toLowerCase();
  const matches = (text: string | undefined) => needle === '' || (text ?? '').toLowerCase().includes(needle);
  const { deletions, additions } = useMemo(
    () => ({
      deletions: changes.filter((change) => change.base && matches(change.base.text)),
      additions: changes.filter((change) => change.comparison && matches(change.comparison.text)),
    }),
    // matches reads the needle only.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [changes, needle],
  );
  return (
    <Stack gap="xs" w={below ? '100%' : 260} h={below ? BELOW_HEIGHT_PX : undefined} style={{ minHeight: 0 }}>
      <TextInput
        size="xs"
        placeholder={t('compare.search', 'Search changes...')}
        value={query}
        onChange={(event) => setQuery(event.currentTarget.value)}
        data-testid="compare-search"
      />
      <ScrollArea style={{ flex: 1 }}>
        <Stack gap="md">
          <ChangeList
            title={t('compare.deletions', 'Deletions ({{count}})', { count: deletions.length })}
            changes={deletions}
            side="base"
            color={BASE_HIGHLIGHT}
            onSelect={onSelect}
            testId="compare-deletions"
          />
          <ChangeList
            title={t('compare.additions', 'Additions ({{count}})', { count: additions.length })}
            changes={additions}
            side="comparison"
            color={COMPARISON_HIGHLIGHT}
            onSelect={onSelect}
            testId="compare-additions"
          />
        </Stack>
      </ScrollArea>
    </Stack>
  );
}
