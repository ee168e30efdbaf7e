// The "signing" workbench: my sessions and the requests sent to me, their
// details, and a new request for signatures.
import { Badge, Button, Center, Group, Stack, Tabs, Text, Title, UnstyledButton } from '@mantine/core';
import { ArrowLeft } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';

import { showToast } from '../../ui/toasts/toastStore';
import { dueGroup, isClosed, itemState, type SigningItem, type SigningSession } from '../signingItems';
import { stateText } from '../stateTexts';
import { useSigningData, WORKSPACE_REFRESH_MS } from '../useSigningData';
import { useUnreadItems } from '../useUnreadItems';
import { ConfirmDialog } from './ConfirmDialog';
import { CreateRequest } from './CreateRequest';
import { canFinalize, everyoneSigned, signedFileName } from './requestForms';
import { RequestDetail } from './RequestDetail';
import { SessionParticipants } from './SessionParticipants';
import { participantMarks, type ParticipantMark } from './marks/markRules';
import { MarkPages } from './marks/MarkPages';
import { useSigningDocument } from './useSigningDocument';
import { useAddPdf, useWorkspaceAction } from './useWorkspaceAction';
import { fetchPdf, fetchSession, remove } from './workspaceApi';

type View = { kind: 'list' } | { kind: 'detail'; sessionId: string } | { kind: 'create' };

/** The view a navigation to the workspace asks for: a new request, a session, else the list. */
export function viewAsked(state: unknown): View {
  const asked = (state ?? {}) as { sessionId?: unknown; create?: unknown };
  if (asked.create === true) return { kind: 'create' };
  if (typeof asked.sessionId === 'string' && asked.sessionId !== '')
    return { kind: 'detail', sessionId: asked.sessionId };
  return { kind: 'list' };
}

function nameOf(item: SigningItem): string {
  return item.kind === 'session' ? item.session.documentName : item.request.documentName;
}

function ItemList({
  items,
  unread,
  onOpen,
  onCreate,
}: {
  items: SigningItem[];
  unread: Set<string>;
  onOpen: (id: string) => void;
  onCreate: () => void;
}) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<string | null>('active');
  const now = Date.now();
  const shown = items.filter((item) =>
    tab === 'unread' ? unread.has(item.sessionId) : tab === 'completed' ? isClosed(item) : !isClosed(item),
  );
  const groups = [
    { id: 'overdue', title: t('signing.due.overdue', 'Overdue') },
    { id: 'upcoming', title: t('signing.due.upcoming', 'Upcoming') },
    { id: 'none', title: t('signing.due.none', 'No due date') },
  ] as const;
  return (
    <Stack gap="md">
      <Group justify="space-between">
        <Title order={3}>{t('signing.title', 'Signing sessions')}</Title>
        <Button onClick={onCreate} data-testid="signing-create">
          {t('signing.request', 'Request signatures')}
        </Button>
      </Group>
      <Tabs value={tab} onChange={setTab}>
        <Tabs.List>
          <Tabs.Tab value="active">{t('signMenu.active', 'Active')}</Tabs.Tab>
          <Tabs.Tab value="unread">{t('signMenu.unreadTab', 'Unread')}</Tabs.Tab>
          <Tabs.Tab value="completed">{t('signMenu.completed', 'Completed')}</Tabs.Tab>
        </Tabs.List>
      </Tabs>
      {groups.map((group) => {
        const members = shown.filter((item) => dueGroup(item, now) === group.id);
        if (members.length === 0) return null;
        return (
          <Stack key={group.id} gap={4}>
            <Text size="xs" fw={700} c="dimmed" tt="uppercase">
              {group.title}
            </Text>
            {members.map((item) => (
              <UnstyledButton
                key={item.sessionId}
                onClick={() => onOpen(item.sessionId)}
                data-testid="signing-row"
                data-session-id={item.sessionId}
              >
                <Group
                  justify="space-between"
                  p="xs"
                  style={{ border: '1px solid var(--mantine-color-gray-3)', borderRadius: 6 }}
                >
                  <Group gap="xs">
                    <Text size="sm" fw={600}>
                      {nameOf(item)}
                    </Text>
                    {unread.has(item.sessionId) && (
                      <Badge size="xs" color="orange">
                        {t('signing.new', 'New')}
                      </Badge>
                    )}
                  </Group>
                  <Text size="xs">{stateText(t, itemState(item))}</Text>
                </Group>
              </UnstyledButton>
            ))}
          </Stack>
        );
      })}
      {shown.length === 0 && (
        <Text c="dimmed" size="sm">
          {t('signMenu.noActive', 'No active sessions')}
        </Text>
      )}
    </Stack>
  );
}

/** What changes in the list when a participant acts, so the detail is read again. */
function participantsKey(session: SigningSession): string {
  return JSON.stringify((session.participants ?? []).map((p) => [p.id, p.status, p.lastUpdated ?? null]));
}

/** The session's marks, read again from its detail whenever its participants change. */
function useParticipantMarks(sessionId: string, key: string) {
  const [marks, setMarks] = useState<ParticipantMark[]>([]);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    let live = true;
    void fetchSession(sessionId).then(
      (session) => {
        if (!live) return;
        setFailed(false);
        setMarks(participantMarks(session));
      },
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, [sessionId, key]);
  return { marks, failed };
}

/** The session's document with the participants' placed marks, for reading only. */
function SessionPreview({ session }: { session: SigningSession }) {
  const { t } = useTranslation();
  const id = encodeURIComponent(session.sessionId);
  const document = useSigningDocument(`/sessions/${id}/pdf`);
  const detail = useParticipantMarks(session.sessionId, participantsKey(session));
  return (
    <>
      {(document.failed || detail.failed) && (
        <Text c="red" size="sm">
          {t('signing.loadSessionFailed', 'Failed to load session details')}
        </Text>
      )}
      {!document.failed && <MarkPages bytes={document.bytes} previews={detail.marks} />}
    </>
  );
}

function Detail({
  item,
  onBack,
  onChanged,
}: {
  item: SigningItem;
  onBack: () => void;
  onChanged: () => void;
}) {
  const { t } = useTranslation();
  const addPdf = useAddPdf();
  const { busy, run } = useWorkspaceAction(onChanged);
  const [asking, setAsking] = useState<'finalize' | 'delete' | null>(null);
  const id = encodeURIComponent(item.sessionId);

  if (item.kind === 'session') {
    const { session } = item;
    const askToFinalize = () => {
      if (!canFinalize(session)) {
        showToast({
          alertType: 'warning',
          title: t(
            'signing.finalizeNeedsSignature',
            'At least one participant must sign before you can finalize.',
          ),
        });
        return;
      }
      setAsking('finalize');
    };
    const finalize = () => {
      setAsking(null);
      void run(
        async () => {
          const signed = await fetchPdf(`/sessions/${id}/finalize`, 'post');
          await addPdf(signed.bytes, signedFileName(session.documentName, signed.name));
        },
        t('signing.finalizeFailed', 'Failed to finalize session'),
      );
    };
    return (
      <Stack gap="md" data-testid="signing-session-detail">
        <Group>
          <Button variant="subtle" leftSection={<ArrowLeft size={16} />} onClick={onBack}>
            {t('signing.back', 'Back')}
          </Button>
          <Title order={3}>{session.documentName}</Title>
        </Group>
        <Text size="sm">{stateText(t, itemState(item))}</Text>
        <SessionParticipants session={session} busy={busy} run={run} />
        <SessionPreview session={session} />
        <Group>
          {!session.finalized && (
            <Button disabled={busy} onClick={askToFinalize} data-testid="signing-finalize">
              {everyoneSigned(session)
                ? t('signing.finalizeAndLoad', 'Finalize and Load Signed PDF')
                : t('signing.finalize', 'Finalize with Current Signatures')}
            </Button>
          )}
          {session.finalized && (
            <Button
              disabled={busy}
              onClick={() =>
                void run(
                  async () => {
                    const signed = await fetchPdf(`/sessions/${id}/signed-pdf`);
                    await addPdf(signed.bytes, signedFileName(session.documentName, signed.name));
                  },
                  t('signing.loadFailed', 'Failed to load signed PDF'),
                  {
                    notFound: {
                      title: t('signing.notReady', 'PDF Not Ready'),
                      body: t(
                        'signing.notReadyBody',
                        'The signed PDF is being generated. Please try again in a moment.',
                      ),
                    },
                  },
                )
              }
            >
              {t('signing.loadSigned', 'Load Signed PDF')}
            </Button>
          )}
          <Button color="red" variant="light" disabled={busy} onClick={() => setAsking('delete')}>
            {t('signing.delete', 'Delete Session')}
          </Button>
        </Group>
        <ConfirmDialog
          opened={asking === 'finalize'}
          title={t('signing.finalizeTitle', 'Finalize this signing session?')}
          body={t(
            'signing.finalizeBody',
            'Finalizing closes this session. No more signatures can be submitted.',
          )}
          confirmLabel={t('signing.finalizeConfirm', 'Finalize')}
          onConfirm={finalize}
          onCancel={() => setAsking(null)}
          testId="signing-finalize-confirm"
        />
        <ConfirmDialog
          opened={asking === 'delete'}
          title={t('signing.deleteConfirm', 'Are you sure? This cannot be undone.')}
          confirmLabel={t('signing.delete', 'Delete Session')}
          danger
          onConfirm={() => {
            setAsking(null);
            void run(
              async () => {
                await remove(`/sessions/${id}`);
                onBack();
              },
              t('signing.deleteFailed', 'Failed to delete session'),
            );
          }}
          onCancel={() => setAsking(null)}
          testId="signing-delete-confirm"
        />
      </Stack>
    );
  }

  return <RequestDetail item={item} onBack={onBack} onChanged={onChanged} />;
}

export function SigningWorkspace() {
  const { t } = useTranslation();
  const location = useLocation();
  const [view, setView] = useState<View>(() => viewAsked(location.state));
  // The sign menu navigates here again while the workspace is shown: each of its
  // requests (list, new request, a session) takes over the view.
  const shownLocation = useRef(location.key);
  useEffect(() => {
    if (shownLocation.current === location.key) return;
    shownLocation.current = location.key;
    setView(viewAsked(location.state));
  }, [location.key, location.state]);
  const { enabled, items, refetch } = useSigningData(WORKSPACE_REFRESH_MS);
  const { unread, markSeen } = useUnreadItems(items);
  const open = view.kind === 'detail' ? items.find((item) => item.sessionId === view.sessionId) : undefined;

  // Showing an item's detail records it as seen.
  useEffect(() => {
    if (open) markSeen(open);
    // Recorded again whenever the shown item changes on the server.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);

  if (!enabled) {
    return (
      <Center h="100%">
        <Text>{t('sharedSign.disabledBody', "Collaborative signing isn't enabled on this server.")}</Text>
      </Center>
    );
  }
  return (
    <div style={{ padding: 24, overflow: 'auto', height: '100%' }} data-testid="signing-workspace">
      {view.kind === 'create' ? (
        <CreateRequest
          onDone={() => {
            setView({ kind: 'list' });
            void refetch();
          }}
        />
      ) : view.kind === 'detail' && open ? (
        <Detail item={open} onBack={() => setView({ kind: 'list' })} onChanged={() => void refetch()} />
      ) : (
        <ItemList
          items={items}
          unread={unread}
          onOpen={(sessionId) => setView({ kind: 'detail', sessionId })}
          onCreate={() => setView({ kind: 'create' })}
        />
      )}
    </div>
  );
}
