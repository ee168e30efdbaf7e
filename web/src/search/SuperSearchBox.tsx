import { Button, Popover, Text, TextInput, UnstyledButton } from '@mantine/core';
import { Search } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation, useNavigate } from 'react-router';

import { isMainViewPath } from '../services/workbench/useFrameCommands';
import { useToolWorkflowActions, useToolWorkflowState } from '../services/toolWorkflow/ToolWorkflowProvider';
import { openToolLink } from '../picker/openToolLink';
import { rememberSettingsOrigin } from '../settings/settingsOrigin';
import { detectApple, shortHint } from '../shortcuts/binding';
import { isCommandChord } from '../shortcuts/binding';
import { isInsideDialog } from '../services/keyboard/editableTarget';
import { SHORTCUT_PRIORITY } from '../services/keyboard/priorities';
import { useShortcut } from '../services/keyboard/useShortcut';
import { useReaderFindShortcut } from '../shortcuts/useReaderFindShortcut';
import { useToolRegistry } from '../services/toolRegistry/toolRegistryContext';
import { shownCount } from './rankItems';
import { settingsSearchIndex } from './settingsIndex';
import { runSuperSearch, type SuperSearchGroup, type SuperSearchResult } from './superSearch';
import { SUPER_SEARCH_FOCUS_EVENT, type SearchScope } from './superSearchEvents';
import { useOpenStoredFile, useStoredFileNames } from './useStoredFiles';

const MIN_LIST_WIDTH = 760;
const WINDOW_MARGIN = 8;

function listWidth(boxWidth: number): number {
  return Math.min(Math.max(MIN_LIST_WIDTH, boxWidth), window.innerWidth - 2 * WINDOW_MARGIN);
}

function groupTitle(scope: SearchScope, t: ReturnType<typeof useTranslation>['t']): string {
  if (scope === 'files') return t('superSearch.files', 'Files');
  if (scope === 'tools') return t('superSearch.tools', 'Tools');
  return t('superSearch.settings', 'Settings');
}

interface SuperSearchBoxProps {
  /** The search itself; the benchmark swaps in precomputed results to measure the rest. */
  search?: typeof runSuperSearch;
}

/** Finds files, tools and settings from anywhere; Ctrl+K (⌘K) opens it. */
export function SuperSearchBox({ search = runSuperSearch }: SuperSearchBoxProps = {}) {
  const { t } = useTranslation();
  const apple = useMemo(detectApple, []);
  const navigate = useNavigate();
  const location = useLocation();
  const { readerMode } = useToolWorkflowState();
  const { handleToolSelectForced } = useToolWorkflowActions();
  const { toolRegistry, toolPath, getUnavailableInfo } = useToolRegistry();
  const openStoredFile = useOpenStoredFile();
  const input = useRef<HTMLInputElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const [query, setQuery] = useState('');
  const [open, setOpen] = useState(false);
  const [floating, setFloating] = useState(false);
  const [expanded, setExpanded] = useState<ReadonlySet<SearchScope>>(new Set());
  const [activeIndex, setActiveIndex] = useState(0);
  const [width, setWidth] = useState(MIN_LIST_WIDTH);
  const files = useStoredFileNames(open);
  const inMain = isMainViewPath(location.pathname);
  const floats = readerMode && inMain;
  useReaderFindShortcut(floats, apple);

  const focusBox = useCallback(
    (prefill?: string) => {
      if (floats) setFloating(true);
      if (prefill !== undefined) setQuery(prefill);
      setOpen(true);
      // The floating box mounts first; focus once it is there.
      requestAnimationFrame(() => input.current?.focus());
    },
    [floats],
  );

  useEffect(() => {
    const onFocusEvent = (event: Event) => {
      const scopes = (event as CustomEvent<{ scopeIds?: unknown }>).detail?.scopeIds;
      const list = Array.isArray(scopes)
        ? scopes.filter((scope): scope is string => typeof scope === 'string')
        : [];
      focusBox(list.length > 0 ? `${list.join(': ')}: ` : undefined);
    };
    window.addEventListener(SUPER_SEARCH_FOCUS_EVENT, onFocusEvent);
    return () => {
      window.removeEventListener(SUPER_SEARCH_FOCUS_EVENT, onFocusEvent);
    };
  }, [focusBox]);
  useShortcut({
    id: 'super-search',
    priority: SHORTCUT_PRIORITY.feature,
    // Ctrl+K reaches the box from any field outside a dialog.
    whileTyping: true,
    keyTest: (event) => isCommandChord(event, 'KeyK', apple) && !isInsideDialog(event.target),
    perform: (event) => {
      event.preventDefault();
      focusBox();
    },
  });

  useEffect(() => {
    if (!open) return;
    const measure = () => setWidth(listWidth(input.current?.getBoundingClientRect().width ?? 0));
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, [open]);

  const settingsIndex = useMemo(() => settingsSearchIndex(), []);
  const groups = useMemo<SuperSearchGroup[]>(
    () => search(query, { files, registry: toolRegistry, settings: settingsIndex }),
    [search, query, files, toolRegistry, settingsIndex],
  );
  const visible = useMemo(
    () =>
      groups.map((group) => ({
        ...group,
        shown: group.results.slice(0, shownCount(group.results.length, expanded.has(group.scope))),
      })),
    [groups, expanded],
  );
  const flat = visible.flatMap((group) => group.shown);

  useEffect(() => {
    setActiveIndex(0);
    setExpanded(new Set());
  }, [query]);

  const close = () => {
    setOpen(false);
    setFloating(false);
  };

  const unavailableOf = (result: SuperSearchResult) =>
    result.kind === 'tool' ? getUnavailableInfo(result.toolId) : null;

  const choose = (result: SuperSearchResult) => {
    // Like the picker, an unavailable tool is shown with its reason but does not open.
    if (unavailableOf(result)) return;
    setQuery('');
    close();
    input.current?.blur();
    if (result.kind === 'file') void openStoredFile(result.fileId);
    else if (result.kind === 'tool') {
      if (result.link) void openToolLink(result.link);
      else if (inMain) handleToolSelectForced(result.toolId);
      else void navigate(toolPath(result.toolId));
    } else {
      if (!location.pathname.startsWith('/settings'))
        rememberSettingsOrigin(`${location.pathname}${location.search}`);
      void navigate(result.path);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') {
      close();
      return;
    }
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      setOpen(true);
      if (flat.length === 0) return;
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setActiveIndex((index) => (index + step + flat.length) % flat.length);
      return;
    }
    if (event.key === 'Enter') {
      const result = flat[activeIndex];
      if (result) {
        event.preventDefault();
        choose(result);
      }
    }
  };

  if (floats && !floating) return null;

  const placeholder = t('superSearch.placeholder', 'Search files, tools and settings');
  let position = -1;
  return (
    <div
      ref={box}
      data-tour="search-box"
      className={floats ? 'vq-super-search vq-super-search-floating' : 'vq-super-search'}
      onBlur={(event) => {
        if (
          !event.currentTarget.contains(event.relatedTarget as Node | null) &&
          !isInList(event.relatedTarget)
        ) {
          if (floats) close();
        }
      }}
    >
      <Popover
        opened={open && query.trim().length > 0}
        position="bottom"
        offset={6}
        width={width}
        middlewares={{ flip: false, shift: { padding: WINDOW_MARGIN } }}
        onDismiss={close}
        trapFocus={false}
        returnFocus={false}
      >
        <Popover.Target>
          <TextInput
            ref={input}
            role="combobox"
            aria-expanded={open}
            aria-controls="vq-super-search-list"
            aria-label={placeholder}
            placeholder={placeholder}
            leftSection={<Search size={16} />}
            rightSection={
              <Text size="xs" c="dimmed">
                {shortHint('KeyK', apple)}
              </Text>
            }
            rightSectionWidth={56}
            value={query}
            onChange={(event) => {
              setQuery(event.currentTarget.value);
              setOpen(true);
            }}
            onFocus={() => setOpen(true)}
            onKeyDown={onKeyDown}
          />
        </Popover.Target>
        <Popover.Dropdown
          p="xs"
          className="vq-super-search-list"
          id="vq-super-search-list"
          role="listbox"
          data-query={query}
        >
          {visible.length === 0 ? (
            <Text c="dimmed" size="sm" p="xs">
              {t('superSearch.noResults', 'No results')}
            </Text>
          ) : (
            visible.map((group) => (
              <section
                key={group.scope}
                aria-label={groupTitle(group.scope, t)}
                className="vq-super-search-group"
              >
                <Text size="xs" fw={600} c="dimmed" tt="uppercase" px="xs">
                  {groupTitle(group.scope, t)}
                </Text>
                {group.shown.map((result) => {
                  position += 1;
                  const index = position;
                  const unavailable = unavailableOf(result);
                  return (
                    <UnstyledButton
                      key={result.key}
                      role="option"
                      aria-selected={index === activeIndex}
                      data-active={index === activeIndex || undefined}
                      data-unavailable={unavailable?.status}
                      aria-disabled={unavailable ? true : undefined}
                      className="vq-super-search-item"
                      onMouseDown={(event) => event.preventDefault()}
                      onMouseEnter={() => setActiveIndex(index)}
                      onClick={() => choose(result)}
                    >
                      <Text size="sm" truncate className="vq-super-search-title">
                        {result.title}
                      </Text>
                      {unavailable && (
                        <Text size="xs" fw={700} className="vq-super-search-reason">
                          {unavailable.text}
                        </Text>
                      )}
                      {result.kind !== 'file' && result.subtitle && (
                        <Text size="xs" c="dimmed" truncate className="vq-super-search-subtitle">
                          {result.subtitle}
                        </Text>
                      )}
                    </UnstyledButton>
                  );
                })}
                {group.shown.length < group.results.length && (
                  <Button
                    variant="subtle"
                    size="compact-xs"
                    onMouseDown={(event) => event.preventDefault()}
                    onClick={() => setExpanded((current) => new Set([...current, group.scope]))}
                  >
                    {t('superSearch.showMore', 'Show {{count}} more', {
                      count: group.results.length - group.shown.length,
                    })}
                  </Button>
                )}
              </section>
            ))
          )}
        </Popover.Dropdown>
      </Popover>
    </div>
  );
}

function isInList(target: EventTarget | null): boolean {
  return target instanceof Element && Boolean(target.closest('.vq-super-search-list'));
}
