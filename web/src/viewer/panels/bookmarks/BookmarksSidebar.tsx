// The bookmark outline: a searchable tree that scrolls to pages, opens safe links only,
// and a small form that adds a bookmark at the end.
import {
  ActionIcon,
  Anchor,
  Button,
  Group,
  NumberInput,
  Stack,
  Text,
  TextInput,
  UnstyledButton,
} from '@mantine/core';
import { ChevronDown, ChevronRight, ChevronsDownUp, ChevronsUpDown, Plus } from 'lucide-react';
import { memo, useCallback, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { openExternalTab, safeExternalUrl } from '../../../boot/desktop';
import {
  useToolWorkflowActions,
  useToolWorkflowState,
} from '../../../services/toolWorkflow/ToolWorkflowProvider';
import { apiClient } from '../../../server/apiClient';
import { failureText } from '../../../server/replyFailureText';
import type { ViewerDocument } from '../../document/ViewerDocument';
import { DocumentCache } from '../documentCache';
import { ListState } from '../ListState';
import { usePanelRows } from '../usePanelRows';
import { SidebarFrame } from '../SidebarFrame';
import { useCachedList } from '../useCachedList';
import { useTargetFile } from '../useTargetFile';
import { addBookmark, BookmarkNotWritten, BookmarkTitleRequired } from './addBookmark';
import {
  allIds,
  filterBookmarks,
  targetPage,
  visibleRows,
  withIds,
  type Bookmark,
  type BookmarkNode,
} from './bookmarkTree';
import { readDocumentOutline } from './documentOutline';

const cache = new DocumentCache<Bookmark>();
/** Outlines a reading limit cut short. */
const partOutlines = new WeakSet<readonly Bookmark[]>();

export interface StructureSidebarProps {
  document: ViewerDocument | null;
  currentPage: number;
  onGoToPage: (page: number) => void;
}

function openAddress(address: string) {
  if (safeExternalUrl(address) === null) {
    console.warn('[BookmarkSidebar] Blocked unsafe URL:', address);
    return;
  }
  void openExternalTab(address);
}

const NO_COLLAPSED: ReadonlySet<string> = new Set();

/** One entry's line; the entries it holds are rows of their own below it. */
const BookmarkLine = memo(function BookmarkLine({
  node,
  open,
  onToggle,
  onGoToPage,
}: {
  node: BookmarkNode;
  open: boolean;
  onToggle: (id: string) => void;
  onGoToPage: (page: number) => void;
}) {
  const { t } = useTranslation();
  const page = targetPage(node.target);
  const activate = () => {
    const target = node.target;
    if (target?.kind === 'uri') openAddress(target.uri);
    else if (target?.kind === 'launch') openAddress(target.path);
    else if (page !== null) onGoToPage(page);
  };
  return (
    <>
      {node.children.length > 0 ? (
        <ActionIcon
          variant="subtle"
          size="xs"
          aria-label={
            open ? t('viewer.bookmarks.collapse', 'Collapse') : t('viewer.bookmarks.expand', 'Expand')
          }
          aria-expanded={open}
          onClick={() => onToggle(node.id)}
        >
          {open ? <ChevronDown size={12} /> : <ChevronRight size={12} />}
        </ActionIcon>
      ) : (
        <span className="vq-panel-indent" />
      )}
      <UnstyledButton className="vq-panel-row" onClick={activate}>
        <Text size="sm" lineClamp={2}>
          {node.title || t('viewer.bookmarks.untitled', 'Untitled')}
        </Text>
        {page !== null && (
          <Text size="xs" c="dimmed">
            {t('viewer.bookmarks.page', 'Page {{page}}', { page })}
          </Text>
        )}
      </UnstyledButton>
    </>
  );
});

/** The outline as read, for an add: its entries and whether they are all of it. */
interface ReadForAdd {
  existing: readonly Bookmark[];
  complete: boolean;
}

function AddBookmarkForm({
  currentPage,
  pageCount,
  outline,
  onDone,
}: {
  currentPage: number;
  pageCount: number;
  outline: () => Promise<ReadForAdd>;
  onDone: () => void;
}) {
  const { t } = useTranslation();
  const target = useTargetFile();
  const { handleToolSelect } = useToolWorkflowActions();
  const [title, setTitle] = useState('');
  const [page, setPage] = useState<number>(currentPage);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const submit = async () => {
    if (!title.trim()) {
      setError(t('viewer.bookmarks.titleRequired', 'Bookmark title is required'));
      return;
    }
    const shown = target.current();
    if (!shown) {
      handleToolSelect('editTableOfContents');
      return;
    }
    setSaving(true);
    setError(null);
    try {
      const { existing, complete } = await outline();
      const bytes = await addBookmark(
        { title, pageNumber: page, existing, complete, file: shown.file },
        {
          readBytes: target.readBytes,
          post: async (url, form) => {
            const reply = await apiClient.post<ArrayBuffer>(url, form, { responseType: 'arraybuffer' });
            return new Uint8Array(reply.data);
          },
        },
      );
      await target.saveVersion(bytes, 'editTableOfContents');
      onDone();
    } catch (failure) {
      const failed = t('viewer.bookmarks.saveFailed', 'Failed to save bookmark');
      if (failure instanceof BookmarkNotWritten)
        console.error('[BookmarkSidebar] Append failed', failure.cause);
      setError(
        failure instanceof BookmarkTitleRequired
          ? t('viewer.bookmarks.titleRequired', 'Bookmark title is required')
          : failure instanceof BookmarkNotWritten
            ? failed
            : await failureText(failure, failed),
      );
    } finally {
      setSaving(false);
    }
  };

  return (
    <Stack gap={6} p="xs" className="vq-panel-form">
      <TextInput
        size="xs"
        label={t('viewer.bookmarks.titleLabel', 'Bookmark title')}
        value={title}
        onChange={(event) => setTitle(event.currentTarget.value)}
        onKeyDown={(event) => event.key === 'Enter' && void submit()}
        data-autofocus
      />
      <NumberInput
        size="xs"
        label={t('viewer.bookmarks.pageLabel', 'Page')}
        min={1}
        max={Math.max(1, pageCount)}
        value={page}
        onChange={(value) => setPage(Math.min(Math.max(1, Number(value) || 1), Math.max(1, pageCount)))}
      />
      {error && (
        <Text size="xs" c="red" role="alert">
          {error}
        </Text>
      )}
      <Group gap={4} justify="flex-end">
        <Button size="xs" variant="subtle" onClick={onDone}>
          {t('viewer.bookmarks.cancel', 'Cancel')}
        </Button>
        <Button size="xs" loading={saving} onClick={() => void submit()}>
          {t('viewer.bookmarks.save', 'Save bookmark')}
        </Button>
      </Group>
    </Stack>
  );
}

export function BookmarksSidebar({ document, currentPage, onGoToPage }: StructureSidebarProps) {
  const { t } = useTranslation();
  const { readerMode } = useToolWorkflowState();
  const { handleToolSelect } = useToolWorkflowActions();
  const [search, setSearch] = useState('');
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [adding, setAdding] = useState(false);
  const load = useMemo(
    () =>
      document
        ? async () => {
            const read = await readDocumentOutline(document);
            if (!read.complete) partOutlines.add(read.bookmarks);
            return read.bookmarks;
          }
        : null,
    [document],
  );
  const list = useCachedList(
    cache,
    document?.key ?? null,
    load,
    t('viewer.bookmarks.loadFailed', 'Failed to load bookmarks'),
  );
  const nodes = useMemo(() => withIds(list.items ?? []), [list.items]);
  const complete = !list.items || !partOutlines.has(list.items);
  const shown = useMemo(() => filterBookmarks(nodes, search), [nodes, search]);
  // A search shows every entry it keeps, whatever was collapsed.
  const shownCollapsed = search ? NO_COLLAPSED : collapsed;
  const rows = useMemo(() => visibleRows(shown, shownCollapsed), [shown, shownCollapsed]);
  // Only the rows in view are drawn: an outline of thousands of entries drew them all,
  // and the window stood still while it did, again at every key of a search.
  const { viewportRef, listRef, virtualizer, listStyle, rowStyle } = usePanelRows(
    rows.length,
    40,
    `${complete} ${adding} ${list.status}`,
  );
  // An add sends the whole outline back: it waits for the outline to be read, since one
  // not yet read (or drawn) is no empty outline, and sending it as one erased every entry.
  // One that could not be read is left as it is in the file.
  const outlineForAdd = useCallback(async (): Promise<ReadForAdd> => {
    const entry = document ? await cache.settled(document.key) : undefined;
    const items = entry?.status === 'success' ? entry.items : null;
    return items
      ? { existing: items, complete: !partOutlines.has(items) }
      : { existing: [], complete: false };
  }, [document]);
  const toggle = useCallback(
    (id: string) =>
      setCollapsed((current) => {
        const next = new Set(current);
        if (!next.delete(id)) next.add(id);
        return next;
      }),
    [],
  );

  const body = (
    <ListState
      hasDocument={document !== null}
      loading={list.status === 'loading' && !list.items}
      error={list.status === 'error' ? list.error : null}
      total={nodes.length}
      shown={shown.length}
      onRetry={list.retry}
      texts={{
        noDocument: t('viewer.bookmarks.noDocument', 'Open a PDF to view its bookmarks.'),
        loading: t('viewer.bookmarks.loading', 'Loading bookmarks...'),
        none: t('viewer.bookmarks.none', 'No bookmarks in this document'),
        noMatch: t('viewer.bookmarks.noMatch', 'No bookmarks match your search'),
        retry: t('viewer.bookmarks.retry', 'Retry'),
      }}
    >
      {!complete && (
        <Text size="xs" c="dimmed" px="xs" data-testid="bookmarks-partial">
          {t(
            'viewer.bookmarks.partial',
            'This outline is too large to show in full; only its first part is shown.',
          )}
        </Text>
      )}
      <ul ref={listRef} className="vq-panel-tree" style={listStyle}>
        {virtualizer.getVirtualItems().map((item) => {
          const { node, depth } = rows[item.index]!;
          return (
            <li
              key={node.id}
              data-bookmark-id={node.id}
              data-index={item.index}
              ref={virtualizer.measureElement}
              style={rowStyle(item)}
            >
              <Group gap={2} wrap="nowrap" style={{ paddingLeft: depth * 12 }}>
                <BookmarkLine
                  node={node}
                  open={!shownCollapsed.has(node.id)}
                  onToggle={toggle}
                  onGoToPage={onGoToPage}
                />
              </Group>
            </li>
          );
        })}
      </ul>
    </ListState>
  );

  return (
    <SidebarFrame
      name="bookmarks"
      viewportRef={viewportRef}
      title={t('viewer.bookmarks.title', 'Bookmarks')}
      closeLabel={t('viewer.bookmarks.close', 'Close bookmarks sidebar')}
      searchLabel={t('viewer.bookmarks.search', 'Search bookmarks')}
      search={search}
      onSearch={setSearch}
      actions={
        <>
          <ActionIcon
            variant="subtle"
            size="sm"
            aria-label={t('viewer.bookmarks.expandAll', 'Expand all bookmarks')}
            onClick={() => setCollapsed(new Set())}
          >
            <ChevronsUpDown size={14} />
          </ActionIcon>
          <ActionIcon
            variant="subtle"
            size="sm"
            aria-label={t('viewer.bookmarks.collapseAll', 'Collapse all bookmarks')}
            onClick={() => setCollapsed(new Set(allIds(nodes)))}
          >
            <ChevronsDownUp size={14} />
          </ActionIcon>
          {!readerMode && document && (
            <ActionIcon
              variant="subtle"
              size="sm"
              aria-label={t('viewer.bookmarks.add', 'Add bookmark')}
              onClick={() => setAdding((open) => !open)}
            >
              <Plus size={14} />
            </ActionIcon>
          )}
        </>
      }
    >
      {adding && document && (
        <AddBookmarkForm
          currentPage={currentPage}
          pageCount={document.pageCount}
          outline={outlineForAdd}
          onDone={() => setAdding(false)}
        />
      )}
      <div className="vq-panel-content">{body}</div>
      <div className="vq-panel-foot">
        {readerMode ? (
          <Text size="xs" c="dimmed">
            {t('viewer.bookmarks.readerOnly', "This document's bookmarks can only be edited in the editor.")}
          </Text>
        ) : (
          <Anchor size="xs" component="button" onClick={() => handleToolSelect('editTableOfContents')}>
            {t('viewer.bookmarks.openEditor', 'Need to reorder or nest? Open the Bookmark Editor')}
          </Anchor>
        )}
      </div>
    </SidebarFrame>
  );
}
