// The comments of the shown PDF by page, the file's own and those added since the last
// save, with adding, replying, editing, locating, removing and clearing. Every change is
// an annotation change through the viewer's annotation model, saved with the document.
import { ActionIcon, Anchor, Button, Group, Modal, Stack, Text, Tooltip } from '@mantine/core';
import { MessageSquarePlus, Trash2 } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import {
  useToolWorkflowActions,
  useToolWorkflowState,
} from '../../services/toolWorkflow/ToolWorkflowProvider';
import { escapeDismisses } from '../../services/keyboard/keyDispatcher';
import { useShortcut } from '../../services/keyboard/useShortcut';
import { ConfirmClearModal } from '../editing/ConfirmClearModal';
import { useEditStore } from '../editing/useEditState';
import {
  addReply,
  changeAnnotations,
  deleteAnnotations,
  listAnnotations,
  locateAnnotation,
  updateAnnotations,
  type CommentPatch,
} from '../existing/annotationModel';
import { SidebarFrame } from '../panels/SidebarFrame';
import { CommentCard, CommentEditor } from './CommentCard';
import {
  buildCards,
  carriesAttachedComment,
  isListed,
  matchesSearch,
  planClearAll,
  replyTo,
  type CommentCard as Card,
} from './commentRules';

const LOCATE_DELAY_MS = 550;
const FLASH_MS = 1700;
const CARD_FLASH_MS = 1500;

export function CommentsSidebar({ onGoToPage }: { onGoToPage: (page: number) => void }) {
  const { t } = useTranslation();
  const store = useEditStore();
  const workflow = useToolWorkflowActions();
  const { readerMode } = useToolWorkflowState();
  const { activeTool, focusCommentId } = store.getState();
  const [search, setSearch] = useState('');
  const [editing, setEditing] = useState<string | null>(null);
  const [asking, setAsking] = useState<Card | null>(null);
  const [confirmClear, setConfirmClear] = useState(false);
  const [flashing, setFlashing] = useState<string | null>(null);
  const list = useRef<HTMLDivElement>(null);
  const timers = useRef<number[]>([]);

  const annotations = listAnnotations(store);
  const version = store.getSnapshot().version;
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const pages = useMemo(() => buildCards(annotations), [version]);
  const total = [...pages.values()].reduce((sum, cards) => sum + cards.length, 0);
  const placing = activeTool === 'textComment';

  useEffect(() => () => timers.current.forEach((timer) => window.clearTimeout(timer)), []);
  // Escape leaves placing and goes back to selecting.
  useShortcut(
    escapeDismisses('comment-placing-escape', () => store.set({ activeTool: 'select' })),
    placing,
  );
  const later = (work: () => void, delay: number) => {
    timers.current.push(window.setTimeout(work, delay));
  };

  // A comment just placed, or one the page asked for, opens its text field in view.
  useEffect(() => {
    if (!focusCommentId) return;
    setEditing(focusCommentId);
    store.set({ focusCommentId: null });
    requestAnimationFrame(() =>
      list.current
        ?.querySelector(`[data-comment-id="${CSS.escape(focusCommentId)}"]`)
        ?.scrollIntoView({ block: 'center' }),
    );
  }, [focusCommentId, store]);

  const write = (id: string, patch: CommentPatch) => updateAnnotations(store, new Map([[id, patch]]));

  // A field left open keeps its text when it goes away, except when its comment goes
  // away on purpose: a removal or a clearing must not be undone by the text being typed.
  const discarding = useRef(false);
  useEffect(() => {
    discarding.current = false;
  });
  const discard = (change: () => void) => {
    discarding.current = true;
    change();
  };

  const submitText = (id: string, text: string) => {
    if (discarding.current) return;
    const entry = annotations.find((item) => item.annotation.id === id);
    // Text typed on an annotation that exists for itself makes it a commented one.
    const attached = entry && !isListed(entry.annotation) ? { isComment: true } : {};
    write(id, { contents: text, ...attached });
    setEditing(null);
  };

  const locate = (id: string) => {
    const where = locateAnnotation(store, id);
    if (!where) return;
    onGoToPage(where.pageIndex + 1);
    later(() => {
      store.set({ flashId: id });
      later(() => {
        if (store.getState().flashId === id) store.set({ flashId: null });
      }, FLASH_MS);
    }, LOCATE_DELAY_MS);
    setFlashing(id);
    later(() => setFlashing((current) => (current === id ? null : current)), CARD_FLASH_MS);
  };

  const remove = (card: Card) => {
    if (carriesAttachedComment(card.annotation)) setAsking(card);
    else discard(() => deleteAnnotations(store, [card.annotation.id]));
  };

  const clearAll = () => {
    setConfirmClear(false);
    const plan = planClearAll(annotations);
    discard(() =>
      changeAnnotations(store, {
        patches: new Map(plan.strip.map((id) => [id, { contents: '', isComment: false }])),
        remove: plan.delete,
      }),
    );
  };

  const startPlacing = () => {
    store.set({ activeTool: 'textComment', selectedId: null });
    workflow.handleToolSelect('annotate');
  };

  // A comment asked for on an annotation not yet listed (a highlight without text) gets a field first.
  const pendingFocus = editing ? annotations.find((item) => item.annotation.id === editing) : undefined;
  const unlistedEditor =
    pendingFocus && !isListed(pendingFocus.annotation) && !pendingFocus.annotation.inReplyToId;

  const shown = [...pages.entries()]
    .map(([pageIndex, cards]) => [pageIndex, cards.filter((card) => matchesSearch(card, search))] as const)
    .filter(([, cards]) => cards.length > 0);

  return (
    <SidebarFrame
      name="comments"
      title={t('viewer.comments.title', 'Comments')}
      closeLabel={t('viewer.comments.close', 'Close comments sidebar')}
      searchLabel={t('viewer.comments.search', 'Search comments')}
      search={search}
      onSearch={setSearch}
      actions={
        !readerMode && (
          <>
            <Tooltip label={t('viewer.comments.add', 'Add comment')} withArrow>
              <ActionIcon
                variant="subtle"
                size="sm"
                aria-label={t('viewer.comments.add', 'Add comment')}
                onClick={startPlacing}
              >
                <MessageSquarePlus size={16} />
              </ActionIcon>
            </Tooltip>
            <Tooltip label={t('viewer.comments.clearAll', 'Clear all comments')} withArrow>
              <ActionIcon
                variant="subtle"
                size="sm"
                aria-label={t('viewer.comments.clearAll', 'Clear all comments')}
                disabled={total === 0}
                onClick={() => setConfirmClear(true)}
              >
                <Trash2 size={16} />
              </ActionIcon>
            </Tooltip>
          </>
        )
      }
    >
      <Stack gap="xs" p="xs" ref={list} data-testid="comments-list">
        {placing && (
          <Text size="xs" c="dimmed" data-testid="comments-placing">
            {t('viewer.comments.placing', 'Click a page to place…')}{' '}
            <Anchor component="button" size="xs" onClick={() => store.set({ activeTool: 'select' })}>
              {t('viewer.comments.cancelPlacing', '(cancel)')}
            </Anchor>
          </Text>
        )}
        {unlistedEditor && (
          <CommentEditor
            initial=""
            placeholder={t('viewer.comments.addComment', 'Add comment...')}
            autoFocus
            onSubmit={(text) => submitText(pendingFocus.annotation.id, text)}
            onCancel={() => setEditing(null)}
          />
        )}
        {total === 0 ? (
          <Text size="sm" c="dimmed">
            {t(
              'viewer.comments.empty',
              'Place comments with the Comment, Insert Text, or Replace Text tools. They will appear here by page.',
            )}
          </Text>
        ) : shown.length === 0 ? (
          <Text size="sm" c="dimmed">
            {t('viewer.comments.noMatch', 'No comments match your search')}
          </Text>
        ) : (
          shown.map(([pageIndex, cards]) => (
            <Stack key={pageIndex} gap={6} data-comments-page={pageIndex + 1}>
              <Group justify="space-between">
                <Text size="xs" fw={600}>
                  {t('viewer.comments.page', 'Page {{page}}', { page: pageIndex + 1 })}
                </Text>
                <Text size="xs" c="dimmed">
                  {t('viewer.comments.count', '{{count}} comments', { count: cards.length })}
                </Text>
              </Group>
              {cards.map((card) => (
                <CommentCard
                  key={card.annotation.id}
                  card={card}
                  editing={editing}
                  flashing={flashing === card.annotation.id}
                  readOnly={readerMode}
                  onEdit={setEditing}
                  onStopEditing={() => setEditing(null)}
                  onSubmitText={submitText}
                  onReply={(text) =>
                    addReply(store, card.annotation.id, text, replyTo(card, text).annotation.id)
                  }
                  onLocate={() => locate(card.annotation.id)}
                  onDelete={() => remove(card)}
                />
              ))}
            </Stack>
          ))
        )}
      </Stack>

      <Modal
        opened={asking !== null}
        onClose={() => setAsking(null)}
        title={t('viewer.comments.removeTitle', 'Remove annotation from comments?')}
      >
        <Stack>
          <Text size="sm">
            {t(
              'viewer.comments.removeBody',
              'This annotation has a comment attached. You can remove just the comment from the sidebar while keeping the annotation, or delete everything.',
            )}
          </Text>
          <Group justify="flex-end">
            <Button
              variant="default"
              onClick={() => {
                // Replies of a comment that is gone would answer nothing.
                if (asking)
                  discard(() =>
                    changeAnnotations(store, {
                      patches: new Map([[asking.annotation.id, { contents: '', isComment: false }]]),
                      remove: asking.replies.map((reply) => reply.id),
                    }),
                  );
                setAsking(null);
              }}
            >
              {t('viewer.comments.removeCommentOnly', 'Remove comment only')}
            </Button>
            <Button
              color="red"
              onClick={() => {
                if (asking) discard(() => deleteAnnotations(store, [asking.annotation.id]));
                setAsking(null);
              }}
            >
              {t('viewer.comments.deleteBoth', 'Delete annotation & comment')}
            </Button>
          </Group>
        </Stack>
      </Modal>

      <ConfirmClearModal
        opened={confirmClear}
        onClose={() => setConfirmClear(false)}
        title={t('viewer.comments.clearAllTitle', 'Clear all comments?')}
        body={t(
          'viewer.comments.clearAllBody',
          'This removes comments and replies from the sidebar while keeping any attached annotations in the document.',
        )}
        confirmLabel={t('viewer.comments.clearAll', 'Clear all comments')}
        onConfirm={clearAll}
      />
    </SidebarFrame>
  );
}
