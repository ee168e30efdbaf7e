// The search box over the pages: typing searches after a pause, Enter and the arrows
// walk the results, Escape closes.
import { ActionIcon, Group, Loader, Paper, Text, TextInput } from '@mantine/core';
import { ChevronDown, ChevronUp, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

export const SEARCH_DEBOUNCE_MS = 300;

export interface SearchPanelProps {
  total: number;
  /** 1-based; 0 when none. */
  active: number;
  running: boolean;
  onSearch: (query: string) => void;
  onNext: () => void;
  onPrevious: () => void;
  onGoTo: (oneBased: number) => void;
  onClose: () => void;
}

export function SearchPanel({
  total,
  active,
  running,
  onSearch,
  onNext,
  onPrevious,
  onGoTo,
  onClose,
}: SearchPanelProps) {
  const { t } = useTranslation();
  const [query, setQuery] = useState('');
  // What is typed into the result number while it is being typed; else the active result shows.
  const [resultDraft, setResultDraft] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const search = useRef(onSearch);
  search.current = onSearch;

  useEffect(() => {
    const timer = window.setTimeout(() => search.current(query), SEARCH_DEBOUNCE_MS);
    return () => window.clearTimeout(timer);
  }, [query]);

  useEffect(() => {
    input.current?.focus();
    const refocus = () => {
      input.current?.focus();
      input.current?.select();
    };
    window.addEventListener('refocus-search-input', refocus);
    return () => window.removeEventListener('refocus-search-input', refocus);
  }, []);

  return (
    <Paper className="vq-viewer-search" shadow="md" p="xs" withBorder role="search">
      <Group gap={6} wrap="nowrap">
        <TextInput
          ref={input}
          size="xs"
          aria-label={t('viewer.search.label', 'Search in document')}
          placeholder={t('viewer.search.placeholder', 'Search…')}
          value={query}
          onChange={(event) => setQuery(event.currentTarget.value)}
          onBlur={() => {
            if (query === '') onClose();
          }}
          onKeyDown={(event) => {
            if (event.key === 'Enter' || event.key === 'ArrowDown') {
              event.preventDefault();
              onNext();
            } else if (event.key === 'ArrowUp') {
              event.preventDefault();
              onPrevious();
            } else if (event.key === 'Escape') {
              onClose();
            }
          }}
        />
        <TextInput
          size="xs"
          w={52}
          aria-label={t('viewer.search.resultNumber', 'Result number')}
          value={resultDraft ?? (total > 0 ? String(active) : '')}
          disabled={total === 0}
          onChange={(event) => {
            // The field may be emptied to type another number; it jumps once the number is a result's.
            const typed = event.currentTarget.value;
            setResultDraft(typed);
            const wanted = Number(typed);
            if (typed.trim() !== '' && Number.isInteger(wanted) && wanted >= 1 && wanted <= total)
              onGoTo(wanted);
          }}
          onBlur={() => setResultDraft(null)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') setResultDraft(null);
          }}
        />
        <Text size="xs" c="dimmed" style={{ whiteSpace: 'nowrap' }} data-testid="viewer-search-count">
          {t('viewer.search.of', 'of {{total}}', { total })}
        </Text>
        {running && <Loader size={14} role="status" aria-label={t('viewer.search.running', 'Searching')} />}
        {[
          {
            label: t('viewer.search.previous', 'Previous result'),
            icon: <ChevronUp size={16} />,
            run: onPrevious,
            needsHits: true,
          },
          {
            label: t('viewer.search.next', 'Next result'),
            icon: <ChevronDown size={16} />,
            run: onNext,
            needsHits: true,
          },
          {
            label: t('viewer.search.close', 'Close search'),
            icon: <X size={16} />,
            run: onClose,
            needsHits: false,
          },
        ].map(({ label, icon, run, needsHits }) => (
          <ActionIcon
            key={label}
            variant="subtle"
            size="sm"
            aria-label={label}
            onClick={run}
            disabled={needsHits && total === 0}
          >
            {icon}
          </ActionIcon>
        ))}
      </Group>
    </Paper>
  );
}
