// The Sign menu's contents: the two signing tools and the sessions, with their tabs and search.
import {
  Badge,
  Button,
  Group,
  ScrollArea,
  Stack,
  Tabs,
  Text,
  TextInput,
  UnstyledButton,
} from '@mantine/core';
import { FileText, PenTool, Users } from 'lucide-react';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { railReasonText } from '../services/rail/railReasons';
import type { RailReasons } from '../services/rail/railReasons';
import {
  isClosed,
  itemState,
  needsMySignature,
  searchText,
  signedCount,
  type SigningItem,
} from './signingItems';
import { stateText } from './stateTexts';

export type Tab = 'active' | 'unread' | 'completed';

const STATE_COLOUR = {
  orange: 'orange',
  green: 'green',
  yellow: 'yellow',
  blue: 'blue',
  red: 'red',
} as const;

function ItemRow({ item, unread, onOpen }: { item: SigningItem; unread: boolean; onOpen: () => void }) {
  const { t } = useTranslation();
  const state = itemState(item);
  const Icon = needsMySignature(item) ? PenTool : item.kind === 'session' ? Users : FileText;
  const name = item.kind === 'session' ? item.session.documentName : item.request.documentName;
  const participants = item.kind === 'session' ? (item.session.participants ?? []) : [];
  return (
    <UnstyledButton
      onClick={onOpen}
      data-testid="sign-menu-item"
      data-session-id={item.sessionId}
      py={6}
      px={4}
    >
      <Group gap="sm" wrap="nowrap" align="flex-start">
        <Icon size={18} />
        <Stack gap={0} style={{ minWidth: 0, flex: 1 }}>
          <Group gap={6} wrap="nowrap">
            <Text size="sm" fw={600} truncate>
              {name}
            </Text>
            {unread && (
              <span
                className="vq-signing-unread-dot"
                role="img"
                aria-label={t('signMenu.unread', 'New activity since you last viewed this session')}
                title={t('signMenu.unread', 'New activity since you last viewed this session')}
                style={{
                  width: 8,
                  height: 8,
                  borderRadius: 4,
                  background: 'var(--mantine-color-orange-6)',
                  flex: 'none',
                }}
              />
            )}
          </Group>
          <Text size="xs" c={STATE_COLOUR[state.colour]}>
            {stateText(t, state)}
          </Text>
          <Text size="xs" c="dimmed">
            {item.kind === 'request'
              ? `${t('signMenu.from', 'From: ')}${item.request.ownerUsername ?? ''}`
              : t('signMenu.ownRequest', 'Your request · {{signed}} / {{total}} signed', {
                  signed: signedCount(participants),
                  total: participants.length,
                })}
          </Text>
        </Stack>
      </Group>
    </UnstyledButton>
  );
}

export interface SignMenuPanelProps {
  items: readonly SigningItem[];
  unread: ReadonlySet<string>;
  enabled: boolean;
  reasons: RailReasons;
  tab: Tab;
  setTab: (tab: Tab) => void;
  search: string;
  setSearch: (search: string) => void;
  chooseTool: (tool: 'sign' | 'certSign', path: string) => void;
  goSigning: (state?: { sessionId?: string; create?: boolean }) => void;
}

export function SignMenuPanel({
  items,
  unread,
  enabled,
  reasons,
  tab,
  setTab,
  search,
  setSearch,
  chooseTool,
  goSigning,
}: SignMenuPanelProps) {
  const { t } = useTranslation();
  const createdByMe = t('signMenu.createdByMe', 'Created by me');
  const query = search.trim().toLocaleLowerCase();
  const shown = useMemo(
    () =>
      items
        .filter((item) =>
          tab === 'unread'
            ? unread.has(item.sessionId)
            : tab === 'completed'
              ? isClosed(item)
              : !isClosed(item),
        )
        .filter((item) => !query || searchText(item, createdByMe).includes(query)),
    [items, tab, unread, query, createdByMe],
  );
  const empty = query
    ? t('signMenu.noMatches', 'No matching sessions')
    : tab === 'active'
      ? t('signMenu.noActive', 'No active sessions')
      : tab === 'unread'
        ? t('signMenu.caughtUp', "You're all caught up")
        : t('signMenu.noCompleted', 'No completed sessions');
  const toolReasons = [
    ...new Set([reasons.sign, reasons.certSign].filter(Boolean).map((reason) => railReasonText(reason!))),
  ];

  return (
    <Stack gap="sm">
      <Text size="sm" fw={700}>
        {t('signWorkspace.personalHeading', 'Sign a document')}
      </Text>
      <Group grow gap="xs">
        <Button
          variant="light"
          data-testid="sign-menu-personal"
          disabled={!!reasons.sign}
          onClick={() => chooseTool('sign', '/sign')}
        >
          <Stack gap={0} align="center">
            <span>{t('signMenu.personal', 'Personal signature')}</span>
            <Text size="xs" c="dimmed">
              {t('signMenu.personalHint', 'Draw, type or upload')}
            </Text>
          </Stack>
        </Button>
        <Button
          variant="light"
          data-testid="sign-menu-digital"
          disabled={!!reasons.certSign}
          onClick={() => chooseTool('certSign', '/cert-sign')}
        >
          <Stack gap={0} align="center">
            <span>{t('signMenu.digital', 'Digital signature')}</span>
            <Text size="xs" c="dimmed">
              {t('signMenu.digitalHint', 'Use a certificate')}
            </Text>
          </Stack>
        </Button>
      </Group>
      {toolReasons.length > 0 && (
        <Text size="xs" c="dimmed">
          {toolReasons.join(' · ')}
        </Text>
      )}
      <Group justify="space-between">
        <Text size="sm" fw={700}>
          {t('signMenu.sessions', 'Signing sessions')}
        </Text>
        {enabled && (
          <Group gap={4}>
            <Button
              size="compact-xs"
              variant="subtle"
              onClick={() => goSigning()}
              data-testid="sign-menu-expand"
            >
              {t('signMenu.expand', 'Expand signing sessions')}
            </Button>
            <Button size="compact-xs" variant="subtle" onClick={() => goSigning({ create: true })}>
              {t('signMenu.request', 'Request signatures')}
            </Button>
          </Group>
        )}
      </Group>
      {reasons.sharedSign ? (
        <Text size="sm" c="dimmed">
          {railReasonText(reasons.sharedSign)}
        </Text>
      ) : (
        <>
          <Tabs value={tab} onChange={(value) => setTab((value as Tab) ?? 'active')}>
            <Tabs.List>
              <Tabs.Tab value="active">{t('signMenu.active', 'Active')}</Tabs.Tab>
              <Tabs.Tab
                value="unread"
                rightSection={unread.size > 0 ? <Badge size="xs">{unread.size}</Badge> : null}
              >
                {t('signMenu.unreadTab', 'Unread')}
              </Tabs.Tab>
              <Tabs.Tab value="completed">{t('signMenu.completed', 'Completed')}</Tabs.Tab>
            </Tabs.List>
          </Tabs>
          <TextInput
            size="xs"
            placeholder={t('signMenu.search', 'Find a document or person')}
            value={search}
            onChange={(event) => setSearch(event.currentTarget.value)}
          />
          <ScrollArea.Autosize mah={320}>
            <Stack gap={2}>
              {shown.length === 0 ? (
                <Text size="sm" c="dimmed" ta="center" py="sm">
                  {empty}
                </Text>
              ) : (
                shown.map((item) => (
                  <ItemRow
                    key={item.sessionId}
                    item={item}
                    unread={unread.has(item.sessionId)}
                    onOpen={() => goSigning({ sessionId: item.sessionId })}
                  />
                ))
              )}
            </Stack>
          </ScrollArea.Autosize>
        </>
      )}
    </Stack>
  );
}
