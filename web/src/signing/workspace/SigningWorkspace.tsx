// The "signing" workbench: my sessions and the requests sent to me, their
// details, and a new request for signatures.
import {
  Badge,
  Button,
  Center,
  Group,
  MultiSelect,
  Stack,
  Switch,
  Tabs,
  Text,
  TextInput,
  Title,
  UnstyledButton,
} from '@mantine/core';
import { ArrowLeft } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';

import { useFileSelectors, useFileState } from '../../files/model';
import { useFrameFiles } from '../../frame/seams/frameFiles';
import { showToast } from '../../ui/toasts/toastStore';
import { dueGroup, isClosed, itemState, type SigningItem } from '../signingItems';
import { stateText } from '../stateTexts';
import { useSigningData, WORKSPACE_REFRESH_MS } from '../useSigningData';
import { useUnreadItems } from '../useUnreadItems';
import { canFinalize, createSessionForm, signedFileName, signRequestForm } from './requestForms';
import {
  fetchPdf,
  fetchUsers,
  post,
  postForm,
  remove,
  userLabel,
  usersByTeam,
  type ServerUser,
} from './workspaceApi';

type View = { kind: 'list' } | { kind: 'detail'; sessionId: string } | { kind: 'create' };

function nameOf(item: SigningItem): string {
  return item.kind === 'session' ? item.session.documentName : item.request.documentName;
}

function isAccessExpired(error: unknown): boolean {
  const response = (error as { response?: { status?: number; data?: unknown } }).response;
  if (response?.status !== 403) return false;
  const data = response.data;
  const text =
    typeof data === 'string'
      ? data
      : data instanceof ArrayBuffer
        ? new TextDecoder().decode(data)
        : JSON.stringify(data ?? '');
  return text.includes('Participant access expired');
}

function useAddPdf() {
  const { addFiles } = useFrameFiles();
  return async (bytes: Uint8Array, name: string) => {
    await addFiles([new File([bytes.slice().buffer], name, { type: 'application/pdf' })]);
  };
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
  const [busy, setBusy] = useState(false);
  const id = encodeURIComponent(item.sessionId);
  const run = async (work: () => Promise<void>, failure: string) => {
    setBusy(true);
    try {
      await work();
      onChanged();
    } catch (error) {
      showToast({
        alertType: 'error',
        title: isAccessExpired(error)
          ? t(
              'signing.accessExpired',
              'Your access to this signing request has expired. Ask the sender for a new request.',
            )
          : failure,
      });
    } finally {
      setBusy(false);
    }
  };

  if (item.kind === 'session') {
    const { session } = item;
    const finalize = () => {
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
      if (
        !window.confirm(
          `${t('signing.finalizeTitle', 'Finalize this signing session?')}\n${t('signing.finalizeBody', 'Finalizing closes this session. No more signatures can be submitted.')}`,
        )
      )
        return;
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
        <Stack gap={4}>
          {(session.participants ?? []).map((participant) => (
            <Group key={participant.id} justify="space-between">
              <Text size="sm">
                {participant.displayName ??
                  participant.username ??
                  String(participant.userId ?? participant.id)}
              </Text>
              <Badge variant="light">{participant.status}</Badge>
            </Group>
          ))}
        </Stack>
        <Group>
          {!session.finalized && (
            <Button disabled={busy} onClick={finalize} data-testid="signing-finalize">
              {t('signing.finalize', 'Finalize with Current Signatures')}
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
                )
              }
            >
              {t('signing.loadSigned', 'Load Signed PDF')}
            </Button>
          )}
          <Button
            color="red"
            variant="light"
            disabled={busy}
            onClick={() => {
              if (!window.confirm(t('signing.deleteConfirm', 'Are you sure? This cannot be undone.'))) return;
              void run(
                async () => {
                  await remove(`/sessions/${id}`);
                  onBack();
                },
                t('signing.deleteFailed', 'Failed to delete session'),
              );
            }}
          >
            {t('signing.delete', 'Delete Session')}
          </Button>
        </Group>
      </Stack>
    );
  }

  const { request } = item;
  const closed = isClosed(item);
  const sign = (certType: 'USER_CERT' | 'SERVER') =>
    void run(
      async () => {
        await postForm(
          `/sign-requests/${id}/sign`,
          signRequestForm({ certificate: { kind: certType }, marks: [] }, {}),
        );
        showToast({
          alertType: 'success',
          title: t('signing.submitted', 'Submitted · awaiting finalization'),
        });
      },
      t(
        'signing.signFailed',
        'Signing failed. Check your certificate and try again; your placed marks are preserved.',
      ),
    );
  return (
    <Stack gap="md" data-testid="signing-request-detail">
      <Group>
        <Button variant="subtle" leftSection={<ArrowLeft size={16} />} onClick={onBack}>
          {t('signing.back', 'Back')}
        </Button>
        <Title order={3}>{request.documentName}</Title>
      </Group>
      <Text size="sm">{stateText(t, itemState(item))}</Text>
      <Text size="sm" c="dimmed">{`${t('signMenu.from', 'From: ')}${request.ownerUsername ?? ''}`}</Text>
      {!closed && request.myStatus !== 'SIGNED' && (
        <Stack gap="xs">
          <Text fw={600}>{t('signing.chooseHow', 'Choose how to sign')}</Text>
          <Group>
            <Button disabled={busy} onClick={() => sign('USER_CERT')} data-testid="signing-sign-personal">
              {t('signing.personalCert', 'Vasten Quire Sign · Personal')}
            </Button>
            <Button disabled={busy} variant="light" onClick={() => sign('SERVER')}>
              {t('signing.serverCert', 'Vasten Quire Sign · Organization')}
            </Button>
            <Button
              disabled={busy}
              color="red"
              variant="subtle"
              onClick={() =>
                void run(
                  async () => {
                    await post(`/sign-requests/${id}/decline`);
                    showToast({
                      alertType: 'success',
                      title: t('signing.declined', 'Sign request declined'),
                    });
                  },
                  t('signing.loadRequestFailed', 'Failed to load sign request'),
                )
              }
            >
              {t('signing.decline', 'Decline Request')}
            </Button>
          </Group>
        </Stack>
      )}
      <Group>
        <Button
          variant="default"
          disabled={busy}
          onClick={() =>
            void run(
              async () => {
                const document = await fetchPdf(`/sign-requests/${id}/document`);
                await addPdf(document.bytes, request.documentName);
                showToast({
                  alertType: 'success',
                  title: t('signing.added', 'Document added to active files'),
                });
              },
              t('signing.loadRequestFailed', 'Failed to load sign request'),
            )
          }
        >
          {t('signing.addToFiles', 'Add to Active Files')}
        </Button>
      </Group>
    </Stack>
  );
}

function CreateRequest({ onDone }: { onDone: () => void }) {
  const { t } = useTranslation();
  const { files } = useFrameFiles();
  const selected = useFileState((state) => state.ui.selectedFileIds);
  const selectors = useFileSelectors();
  const [users, setUsers] = useState<ServerUser[]>([]);
  const [chosen, setChosen] = useState<string[]>([]);
  const [dueDate, setDueDate] = useState('');
  const [summaryPage, setSummaryPage] = useState(false);
  const [busy, setBusy] = useState(false);
  const target = files.length === 1 ? files[0] : files.find((file) => selected.includes(file.id));

  useEffect(() => {
    void fetchUsers().then(setUsers, () =>
      showToast({ alertType: 'error', title: t('signing.usersFailed', 'Failed to load users') }),
    );
  }, [t]);
  const data = useMemo(
    () =>
      usersByTeam(users, t('signing.noTeam', 'No Team')).map((group) => ({
        group: group.team,
        items: group.users.map((user) => ({ value: String(user.userId), label: userLabel(user) })),
      })),
    [users, t],
  );
  const submit = async () => {
    if (!target) return;
    setBusy(true);
    try {
      const file = selectors.getFile(target.id);
      if (!file) throw new Error('The file is not loaded');
      await postForm(
        '/sessions',
        createSessionForm({
          file,
          documentName: target.name,
          participantUserIds: chosen,
          dueDate: dueDate || null,
          appearance: { includeSummaryPage: summaryPage || undefined },
        }),
      );
      showToast({ alertType: 'success', title: t('signing.sent', 'Signing request sent') });
      onDone();
    } catch {
      showToast({ alertType: 'error', title: t('signing.sendFailed', 'Failed to create signing request') });
    } finally {
      setBusy(false);
    }
  };
  return (
    <Stack gap="md" maw={520} data-testid="signing-create-form">
      <Group>
        <Button variant="subtle" leftSection={<ArrowLeft size={16} />} onClick={onDone}>
          {t('signing.back', 'Back')}
        </Button>
        <Title order={3}>{t('signing.request', 'Request signatures')}</Title>
      </Group>
      <Text size="sm">
        {target ? target.name : t('signing.chooseFile', 'Select one file in the workbench first.')}
      </Text>
      <MultiSelect
        label={t('signing.participants', 'Participants')}
        data={data}
        value={chosen}
        onChange={setChosen}
        searchable
      />
      <TextInput
        type="date"
        label={t('signing.dueDate', 'Due date')}
        value={dueDate}
        onChange={(event) => setDueDate(event.currentTarget.value)}
      />
      <Switch
        label={t('signing.summaryPage', 'Include Signature Summary Page')}
        checked={summaryPage}
        onChange={(event) => setSummaryPage(event.currentTarget.checked)}
      />
      <Button disabled={!target || chosen.length === 0 || busy} onClick={() => void submit()}>
        {t('signing.send', 'Send request')}
      </Button>
    </Stack>
  );
}

export function SigningWorkspace() {
  const { t } = useTranslation();
  const location = useLocation();
  const initial = (location.state ?? {}) as { sessionId?: string; create?: boolean };
  const [view, setView] = useState<View>(
    initial.create
      ? { kind: 'create' }
      : initial.sessionId
        ? { kind: 'detail', sessionId: initial.sessionId }
        : { kind: 'list' },
  );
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
