import { ActionIcon, Button, Checkbox, Group, Text, TextInput, Tooltip } from '@mantine/core';
import { ChevronDown, ChevronUp, X } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { flushSync } from 'react-dom';
import { useTranslation } from 'react-i18next';

import { SHORTCUT_PRIORITY } from '../../../services/keyboard/priorities';
import { useShortcuts } from '../../../services/keyboard/useShortcut';
import { editorStore } from '../../store/storeInstance';
import { useEditorFields } from '../../store/useEditorState';
import {
  DEFAULT_FIND_OPTIONS,
  DocumentMatches,
  replaceCommand,
  type FindMatch,
  type FindOptions,
} from './findText';

/** Selects the match's run, marks it, and brings it to the middle of the stage. */
function showMatch(match: FindMatch): void {
  const store = editorStore();
  // Drawn at once: a page far from the view gets its boxes only once it holds the selection.
  flushSync(() => {
    store.selection.selectOne(match.runId);
    store.selection.highlight(match.runId);
  });
  const box = document.querySelector(`.vq-text-run[data-run-id="${CSS.escape(match.runId)}"]`);
  const target = box ?? document.querySelector(`.vq-editor-page[data-page-index="${match.pageIndex}"]`);
  target?.scrollIntoView({ block: 'center', inline: 'center' });
}

/** Steps from `index` by `by` through `total` matches, wrapping around. */
export const stepMatch = (index: number, by: 1 | -1, total: number) =>
  total === 0 ? 0 : (index + by + total) % total;

/** The find and replace bar above the stage; every page is read first so all runs are searched. */
export function FindReplaceBar() {
  const { t } = useTranslation();
  const store = editorStore();
  const state = useEditorFields('pageCount', 'pages');
  const [query, setQuery] = useState('');
  const [replacement, setReplacement] = useState('');
  const [options, setOptions] = useState<FindOptions>(DEFAULT_FIND_OPTIONS);
  const [index, setIndex] = useState(0);
  const [replaced, setReplaced] = useState<number | null>(null);
  const findField = useRef<HTMLInputElement>(null);
  // A new query, option or replacement brings its first (or current) match into view once
  // the matches are known, so the first Enter goes on to the second match, not past the first.
  const showPending = useRef(false);

  useEffect(() => {
    for (let page = 0; page < state.pageCount; page += 1) store.ensurePagePopulated(page);
  }, [store, state.pageCount]);
  useEffect(() => {
    findField.current?.focus();
    findField.current?.select();
    return () => editorStore().selection.highlight(null);
  }, []);

  // A keystroke on the stage changes one page: only that page is searched again.
  const documentMatches = useRef<DocumentMatches | null>(null);
  documentMatches.current ??= new DocumentMatches();
  const found = documentMatches.current;
  const matches = useMemo(
    () => found.matches(state.pages, query, options),
    [found, state.pages, query, options],
  );
  const current = matches.length === 0 ? 0 : Math.min(index, matches.length - 1);

  useEffect(() => {
    const match = matches[current];
    if (!showPending.current || !match) return;
    showPending.current = false;
    showMatch(match);
  }, [matches, current]);

  const restart = () => {
    setIndex(0);
    setReplaced(null);
    showPending.current = true;
  };
  const go = (by: 1 | -1) => {
    if (matches.length === 0) return;
    const next = stepMatch(current, by, matches.length);
    setIndex(next);
    showMatch(matches[next]!);
  };
  const replace = (all: boolean) => {
    const context = store.planContext();
    const match = matches[current];
    if (!context || !match) return;
    const { command, replaced: count } = replaceCommand(
      context,
      state.pages,
      matches,
      replacement,
      all ? undefined : match.runId,
    );
    const done = command !== null && store.dispatch(command);
    setReplaced(done ? count : 0);
    showPending.current = done;
  };
  const close = () => store.setFindOpen(false);

  // Ctrl/Cmd+G and F3 step through the matches (Shift: back), outside other inputs;
  // Ctrl/Cmd+F while the bar is open goes back to its field.
  const goLatest = useRef(go);
  goLatest.current = go;
  useShortcuts([
    {
      id: 'text-editor-find-field',
      priority: SHORTCUT_PRIORITY.editorFindBar,
      whileTyping: true,
      keyTest: (event) =>
        (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'f',
      perform: (event) => {
        event.preventDefault();
        findField.current?.focus();
        findField.current?.select();
      },
    },
    {
      id: 'text-editor-find-step',
      priority: SHORTCUT_PRIORITY.editorFindBar,
      // The bar's own fields and the run boxes step too; other fields keep the keys.
      whileTyping: '.vq-editor-find, .vq-text-run',
      keyTest: (event) =>
        !event.altKey &&
        (event.key === 'F3' || ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'g')),
      perform: (event) => {
        event.preventDefault();
        goLatest.current(event.shiftKey ? -1 : 1);
      },
    },
  ]);

  const findKeys = (event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      go(event.shiftKey ? -1 : 1);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      close();
    }
  };
  const replaceKeys = (event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      replace(event.shiftKey);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      close();
    }
  };
  const option = (key: keyof FindOptions, label: string) => (
    <Checkbox
      size="xs"
      label={label}
      checked={options[key]}
      onChange={(event) => {
        setOptions({ ...options, [key]: event.currentTarget.checked });
        restart();
      }}
    />
  );

  const count =
    matches.length === 0
      ? t('pdfTextEditor.find.none', 'No matches')
      : t('pdfTextEditor.find.count', '{{current}} of {{total}}', {
          current: current + 1,
          total: matches.length,
        });
  return (
    <Group
      className="vq-editor-find"
      data-testid="text-editor-find"
      gap="xs"
      px="sm"
      py={6}
      wrap="wrap"
      style={{ borderBottom: '1px solid var(--mantine-color-gray-3)' }}
    >
      <TextInput
        ref={findField}
        size="xs"
        aria-label={t('pdfTextEditor.find.find', 'Find')}
        placeholder={t('pdfTextEditor.find.find', 'Find')}
        value={query}
        onChange={(event) => {
          setQuery(event.currentTarget.value);
          restart();
        }}
        onKeyDown={findKeys}
      />
      <TextInput
        size="xs"
        aria-label={t('pdfTextEditor.find.replaceWith', 'Replace with')}
        placeholder={t('pdfTextEditor.find.replaceWith', 'Replace with')}
        value={replacement}
        onChange={(event) => setReplacement(event.currentTarget.value)}
        onKeyDown={replaceKeys}
      />
      <Text size="xs" c="dimmed" data-testid="text-editor-find-count">
        {count}
      </Text>
      <Tooltip label={t('pdfTextEditor.find.previous', 'Previous match')}>
        <ActionIcon
          variant="subtle"
          disabled={matches.length === 0}
          onClick={() => go(-1)}
          aria-label={t('pdfTextEditor.find.previous', 'Previous match')}
        >
          <ChevronUp size={16} />
        </ActionIcon>
      </Tooltip>
      <Tooltip label={t('pdfTextEditor.find.next', 'Next match')}>
        <ActionIcon
          variant="subtle"
          disabled={matches.length === 0}
          onClick={() => go(1)}
          aria-label={t('pdfTextEditor.find.next', 'Next match')}
        >
          <ChevronDown size={16} />
        </ActionIcon>
      </Tooltip>
      {option('matchCase', t('pdfTextEditor.find.matchCase', 'Match case'))}
      {option('wholeWord', t('pdfTextEditor.find.wholeWord', 'Whole word'))}
      {option('ignoreAccents', t('pdfTextEditor.find.ignoreAccents', 'Ignore accents'))}
      <Button size="xs" variant="default" disabled={matches.length === 0} onClick={() => replace(false)}>
        {t('pdfTextEditor.find.replace', 'Replace')}
      </Button>
      <Button size="xs" variant="default" disabled={matches.length === 0} onClick={() => replace(true)}>
        {t('pdfTextEditor.find.replaceAll', 'Replace all')}
      </Button>
      {replaced !== null && (
        <Text size="xs" data-testid="text-editor-replaced">
          {t('pdfTextEditor.find.replaced', '{{count}} replaced', { count: replaced })}
        </Text>
      )}
      <ActionIcon
        variant="subtle"
        onClick={close}
        aria-label={t('pdfTextEditor.find.close', 'Close find')}
        ml="auto"
      >
        <X size={16} />
      </ActionIcon>
    </Group>
  );
}
