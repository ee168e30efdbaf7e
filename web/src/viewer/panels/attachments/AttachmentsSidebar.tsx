// The embedded files of the shown PDF: a portfolio's members with preview and import,
// or an ordinary PDF's attachments with download.
import { ActionIcon, Button, Group, Stack, Text, Tooltip } from '@mantine/core';
import {
  Archive,
  Download,
  Eye,
  File as FileIcon,
  FileImage,
  FileJson,
  FileSpreadsheet,
  FileText,
  FileType,
  Import,
  Plus,
} from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useFileActions } from '../../../files/model';
import {
  useToolWorkflowActions,
  useToolWorkflowState,
} from '../../../services/toolWorkflow/ToolWorkflowProvider';
import { safeAttachmentName } from '../../../tools/addAttachments/attachmentRequests';
import { downloadBlob } from '../../../lib/downloadFile';
import { showToast } from '../../../ui/toasts/toastStore';
import { formatSize, isPreviewable, memberIcon, type MemberIcon } from '../../portfolio/memberKinds';
import { portfolioOf } from '../../portfolio/readPortfolio';
import { showForeignPreview } from '../../preview/previewStore';
import type { StructureSidebarProps } from '../bookmarks/BookmarksSidebar';
import { DocumentCache } from '../documentCache';
import { ListState } from '../ListState';
import { usePanelRows } from '../usePanelRows';
import { SidebarFrame } from '../SidebarFrame';
import { useCachedList } from '../useCachedList';
import { readAttachments, type AttachmentItem } from './readAttachments';

const cache = new DocumentCache<AttachmentItem>();
/** Lists a reading limit cut short. */
const partLists = new WeakSet<readonly AttachmentItem[]>();

const ICONS: Record<MemberIcon, typeof FileIcon> = {
  pdf: FileType,
  image: FileImage,
  spreadsheet: FileSpreadsheet,
  data: FileJson,
  text: FileText,
  archive: Archive,
  other: FileIcon,
};

export function AttachmentsSidebar({ document }: Pick<StructureSidebarProps, 'document'>) {
  const { t } = useTranslation();
  const fileActions = useFileActions();
  const { handleToolSelect } = useToolWorkflowActions();
  const { readerMode } = useToolWorkflowState();
  const [search, setSearch] = useState('');
  const [isPortfolio, setIsPortfolio] = useState<boolean | null>(null);

  const load = useMemo(
    () =>
      document
        ? async () => {
            const read = await readAttachments(document);
            if (!read.complete) partLists.add(read.items);
            return read.items;
          }
        : null,
    [document],
  );
  const list = useCachedList(
    cache,
    document?.key ?? null,
    load,
    t('viewer.attachments.loadFailed', 'Failed to load attachments'),
  );
  useEffect(() => {
    setIsPortfolio(null);
    if (!document) return;
    let live = true;
    portfolioOf(document).then(
      (portfolio) => live && setIsPortfolio(portfolio.isPortfolio),
      () => live && setIsPortfolio(false),
    );
    return () => {
      live = false;
    };
  }, [document]);

  const items = list.items ?? [];
  const complete = !list.items || !partLists.has(list.items);
  const needle = search.trim().toLowerCase();
  const shown = needle ? items.filter((item) => item.member.name.toLowerCase().includes(needle)) : items;

  const { viewportRef, listRef, virtualizer, listStyle, rowStyle } = usePanelRows(
    shown.length,
    48,
    `${complete} ${isPortfolio} ${list.status}`,
  );

  const memberFile = async (item: AttachmentItem): Promise<File | null> => {
    const data = await item.portfolio.bytesOf(item.member);
    return data
      ? new File([data.slice().buffer], safeAttachmentName(item.member.name), { type: item.member.mimeType })
      : null;
  };
  const unreadable = () =>
    showToast({
      alertType: 'error',
      title: t('viewer.portfolio.unreadable', 'This file could not be read from the portfolio.'),
    });
  const importMember = async (item: AttachmentItem) => {
    const file = await memberFile(item);
    if (!file) {
      unreadable();
      return;
    }
    try {
      await fileActions.addFiles([file], { selectFiles: true });
    } catch (error) {
      console.error('[Portfolio] Import failed', error);
      showToast({
        alertType: 'error',
        title: t('viewer.portfolio.importFailed', 'This file could not be added to your workspace.'),
      });
    }
  };
  const preview = async (item: AttachmentItem) => {
    const file = await memberFile(item);
    if (!file) {
      unreadable();
      return;
    }
    showForeignPreview({ file, importFile: () => importMember(item) });
  };
  const download = async (item: AttachmentItem) => {
    const data = await item.portfolio.bytesOf(item.member);
    if (!data) {
      showToast({
        alertType: 'error',
        title: t('viewer.attachments.unreadable', 'This attachment could not be read from the file.'),
      });
      return;
    }
    await downloadBlob(
      new Blob([data.slice().buffer], { type: 'application/octet-stream' }),
      safeAttachmentName(item.member.name || 'attachment'),
    );
  };

  // Only the cards in view are drawn: a file may list thousands, and drawing them all
  // held the window for seconds.
  const card = (item: AttachmentItem) => {
    if (item.kind === 'member') {
      const { member } = item;
      const Icon = ICONS[memberIcon(member.name, member.mimeType)];
      return (
        <div className="vq-panel-card" style={{ marginBottom: 0 }}>
          <Group gap={6} wrap="nowrap" align="flex-start">
            <Icon size={18} aria-hidden />
            <Stack gap={0} style={{ minWidth: 0, flex: 1 }}>
              <Text size="sm" fw={500} truncate title={member.name}>
                {member.name}
              </Text>
              {member.description && (
                <Text size="xs" c="dimmed" lineClamp={2}>
                  {member.description}
                </Text>
              )}
              <Text size="xs" c="dimmed">
                {[
                  member.size !== null ? formatSize(member.size) : null,
                  member.creationDate?.toLocaleDateString(),
                ]
                  .filter(Boolean)
                  .join(' · ')}
              </Text>
            </Stack>
          </Group>
          <Group gap={4} mt={4}>
            {isPreviewable(member.name, member.mimeType) && (
              <Button
                size="compact-xs"
                variant="light"
                leftSection={<Eye size={12} />}
                onClick={() => void preview(item)}
              >
                {t('viewer.portfolio.preview', 'Preview')}
              </Button>
            )}
            <Button
              size="compact-xs"
              variant="light"
              leftSection={<Import size={12} />}
              onClick={() => void importMember(item)}
            >
              {t('viewer.portfolio.import', 'Import into Tarnwell')}
            </Button>
          </Group>
        </div>
      );
    }
    return (
      <div className="vq-panel-card" style={{ marginBottom: 0 }}>
        <Group gap={6} wrap="nowrap" justify="space-between">
          <Text size="sm" truncate title={item.member.name}>
            {item.member.name || t('viewer.attachments.untitled', 'Untitled')}
          </Text>
          <Tooltip label={t('viewer.attachments.download', 'Download attachment')}>
            <ActionIcon
              variant="subtle"
              size="sm"
              aria-label={t('viewer.attachments.download', 'Download attachment')}
              onClick={() => void download(item)}
            >
              <Download size={14} />
            </ActionIcon>
          </Tooltip>
        </Group>
      </div>
    );
  };

  const body = (
    <ListState
      hasDocument={document !== null}
      loading={list.status === 'loading' && !list.items}
      error={list.status === 'error' ? list.error : null}
      total={items.length}
      shown={shown.length}
      onRetry={list.retry}
      texts={{
        noDocument: t('viewer.attachments.noDocument', 'Open a PDF to view its attachments.'),
        loading: t('viewer.attachments.loading', 'Loading attachments...'),
        none: t('viewer.attachments.none', 'No attachments in this document'),
        noMatch: t('viewer.attachments.noMatch', 'No attachments match your search'),
        retry: t('viewer.attachments.retry', 'Retry'),
      }}
    >
      {!complete && (
        <Text size="xs" c="dimmed" px="xs" data-testid="attachments-partial">
          {isPortfolio
            ? t(
                'viewer.portfolio.partial',
                'This portfolio is too large to show in full; only its first part is shown.',
              )
            : t(
                'viewer.attachments.partial',
                'This attachment list is too large to show in full; only its first part is shown.',
              )}
        </Text>
      )}
      <ul ref={listRef} className="vq-panel-list" style={listStyle}>
        {virtualizer.getVirtualItems().map((row) => {
          const item = shown[row.index]!;
          const named =
            item.kind === 'member'
              ? { 'data-member-name': item.member.name }
              : { 'data-attachment-name': item.member.name };
          return (
            <li
              key={`${item.kind}-${item.member.index}`}
              {...named}
              data-index={row.index}
              ref={virtualizer.measureElement}
              style={rowStyle(row, { paddingBottom: '0.4rem' })}
            >
              {card(item)}
            </li>
          );
        })}
      </ul>
    </ListState>
  );

  return (
    <SidebarFrame
      name="attachments"
      viewportRef={viewportRef}
      title={
        isPortfolio ? t('viewer.portfolio.title', 'Portfolio') : t('viewer.attachments.title', 'Attachments')
      }
      closeLabel={t('viewer.attachments.close', 'Close attachments sidebar')}
      searchLabel={
        isPortfolio
          ? t('viewer.portfolio.search', 'Search files')
          : t('viewer.attachments.search', 'Search attachments')
      }
      search={search}
      onSearch={setSearch}
      actions={
        !readerMode && document ? (
          <ActionIcon
            variant="subtle"
            size="sm"
            aria-label={
              isPortfolio
                ? t('viewer.portfolio.add', 'Add file')
                : t('viewer.attachments.add', 'Add attachment')
            }
            onClick={() => handleToolSelect('addAttachments')}
          >
            <Plus size={14} />
          </ActionIcon>
        ) : undefined
      }
    >
      {isPortfolio && list.status === 'success' && (
        <Text size="xs" c="dimmed" px="xs" pt={4} data-testid="portfolio-count">
          {items.length === 1
            ? t('viewer.portfolio.countOne', '{{count}} file in this portfolio', { count: items.length })
            : t('viewer.portfolio.countMany', '{{count}} files in this portfolio', { count: items.length })}
        </Text>
      )}
      <div className="vq-panel-content">{body}</div>
    </SidebarFrame>
  );
}
