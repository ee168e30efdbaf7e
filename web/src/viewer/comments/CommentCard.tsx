// One comment on the list: who wrote what and when, its replies, and the actions on it.
import { ActionIcon, Button, Group, Menu, Paper, Stack, Text, Textarea } from '@mantine/core';
import { Crosshair, MessageSquare, MoreVertical, Pencil, Trash2, Type } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { typeLabel } from './commentLabels';
import {
  authorName,
  DISPLAY_NAME,
  formatTime,
  shownTime,
  type CommentAnnotation,
  type CommentCard as Card,
} from './commentRules';

/** Enter submits, Shift+Enter starts a new line. */
function submitOnEnter(submit: () => void) {
  return (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      submit();
    }
  };
}

export function CommentEditor({
  initial,
  placeholder,
  autoFocus,
  onSubmit,
  onCancel,
}: {
  initial: string;
  placeholder: string;
  autoFocus?: boolean;
  onSubmit: (text: string) => void;
  onCancel?: () => void;
}) {
  const [text, setText] = useState(initial);
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    if (autoFocus) field.current?.focus();
  }, [autoFocus]);
  // Text typed and then left (the sidebar closed, another card opened) is kept as if
  // submitted; only Escape throws it away.
  const latest = useRef({ text, onSubmit, finished: false });
  latest.current.text = text;
  latest.current.onSubmit = onSubmit;
  useEffect(() => {
    const left = latest.current;
    return () => {
      const kept = left.text.trim();
      if (!left.finished && kept && kept !== initial.trim()) left.onSubmit(kept);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  const submit = () => {
    if (!text.trim()) return;
    latest.current.finished = true;
    onSubmit(text.trim());
  };
  return (
    <Textarea
      ref={field}
      size="xs"
      autosize
      minRows={1}
      maxRows={6}
      placeholder={placeholder}
      aria-label={placeholder}
      value={text}
      onChange={(event) => setText(event.currentTarget.value)}
      onKeyDown={(event) => {
        if (event.key === 'Escape') {
          latest.current.finished = true;
          onCancel?.();
        } else submitOnEnter(submit)(event);
      }}
    />
  );
}

function Byline({ annotation, type }: { annotation: CommentAnnotation; type?: string }) {
  const time = formatTime(shownTime(annotation));
  return (
    <Text size="xs" c="dimmed" truncate>
      <Text span fw={600} c="var(--mantine-color-text)">
        {authorName(annotation.author)}
      </Text>
      {[type, time].filter(Boolean).length > 0 && ` · ${[type, time].filter(Boolean).join(' · ')}`}
    </Text>
  );
}

export function CommentCard({
  card,
  editing,
  flashing,
  readOnly,
  onEdit,
  onStopEditing,
  onSubmitText,
  onReply,
  onLocate,
  onDelete,
}: {
  card: Card;
  editing: string | null;
  flashing: boolean;
  readOnly: boolean;
  onEdit: (id: string) => void;
  onStopEditing: () => void;
  onSubmitText: (id: string, text: string) => void;
  onReply: (text: string) => void;
  onLocate: () => void;
  onDelete: () => void;
}) {
  const { t } = useTranslation();
  const { annotation, replies } = card;
  const label = typeLabel(annotation, t);
  const text = (annotation.contents ?? '').trim() || (replies[0]?.contents ?? '');
  const [replyKey, setReplyKey] = useState(0);
  const Icon = annotation.type === 'Caret' ? Type : MessageSquare;
  return (
    <Paper
      withBorder
      p="xs"
      radius="sm"
      className="vq-comment-card"
      data-comment-id={annotation.id}
      data-flashing={flashing || undefined}
    >
      <Stack gap={4}>
        <Group gap={6} wrap="nowrap" justify="space-between">
          <Group gap={6} wrap="nowrap" style={{ minWidth: 0 }}>
            <Icon size={14} aria-hidden />
            <Byline annotation={annotation} type={label} />
          </Group>
          <Group gap={0} wrap="nowrap">
            <ActionIcon
              variant="subtle"
              size="sm"
              aria-label={t('viewer.comments.locate', 'Locate in document')}
              onClick={onLocate}
            >
              <Crosshair size={14} />
            </ActionIcon>
            {!readOnly && (
              <Menu position="bottom-end">
                <Menu.Target>
                  <ActionIcon
                    variant="subtle"
                    size="sm"
                    aria-label={t('viewer.comments.more', 'More actions')}
                  >
                    <MoreVertical size={14} />
                  </ActionIcon>
                </Menu.Target>
                <Menu.Dropdown>
                  <Menu.Item leftSection={<Pencil size={14} />} onClick={() => onEdit(annotation.id)}>
                    {t('viewer.comments.edit', 'Edit')}
                  </Menu.Item>
                  <Menu.Item leftSection={<Trash2 size={14} />} color="red" onClick={onDelete}>
                    {t('viewer.comments.delete', 'Delete')}
                  </Menu.Item>
                </Menu.Dropdown>
              </Menu>
            )}
          </Group>
        </Group>
        {editing === annotation.id ? (
          <CommentEditor
            initial={annotation.contents ?? ''}
            placeholder={t('viewer.comments.addComment', 'Add comment...')}
            autoFocus
            onSubmit={(value) => onSubmitText(annotation.id, value)}
            onCancel={onStopEditing}
          />
        ) : (
          text && (
            <Text size="sm" style={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }} data-comment-text>
              {text}
            </Text>
          )
        )}
        {replies.map((reply) => (
          <Stack key={reply.id} gap={2} pl="sm" className="vq-comment-reply" data-reply-id={reply.id}>
            <Group gap={4} wrap="nowrap" justify="space-between">
              <Byline annotation={reply} />
              {!readOnly && authorName(reply.author) === DISPLAY_NAME && editing !== reply.id && (
                <ActionIcon
                  variant="subtle"
                  size="xs"
                  aria-label={t('viewer.comments.editReply', 'Edit reply')}
                  onClick={() => onEdit(reply.id)}
                >
                  <Pencil size={12} />
                </ActionIcon>
              )}
            </Group>
            {editing === reply.id ? (
              <CommentEditor
                initial={reply.contents ?? ''}
                placeholder={t('viewer.comments.addReply', 'Add reply...')}
                autoFocus
                onSubmit={(value) => onSubmitText(reply.id, value)}
                onCancel={onStopEditing}
              />
            ) : (
              <Text size="sm" style={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}>
                {reply.contents}
              </Text>
            )}
          </Stack>
        ))}
        {!readOnly && (
          <ReplyField
            key={replyKey}
            onReply={(value) => {
              onReply(value);
              setReplyKey((key) => key + 1);
            }}
          />
        )}
      </Stack>
    </Paper>
  );
}

function ReplyField({ onReply }: { onReply: (text: string) => void }) {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const submit = () => {
    if (text.trim()) onReply(text.trim());
  };
  return (
    <Group gap={4} wrap="nowrap" align="flex-end">
      <Textarea
        size="xs"
        autosize
        minRows={1}
        maxRows={6}
        style={{ flex: 1 }}
        placeholder={t('viewer.comments.addReply', 'Add reply...')}
        aria-label={t('viewer.comments.addReply', 'Add reply...')}
        value={text}
        onChange={(event) => setText(event.currentTarget.value)}
        onKeyDown={submitOnEnter(submit)}
      />
      <Button size="compact-xs" disabled={!text.trim()} onClick={submit}>
        {t('viewer.comments.saveReply', 'Save reply')}
      </Button>
    </Group>
  );
}
