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

import { readFileBytes } from '../../../engines';
import { useFileActions } from '../../../files/model';
import {
  useToolWorkflowActions,
  useToolWorkflowState,
} from '../../../services/toolWorkflow/ToolWorkflowProvider';
import { safeAttachmentName } from '../../../tools/addAttachments/attachmentRequests';
import { downloadBlob } from '../../../lib/downloadFile';
import { showToast } from '../../../ui/toasts/toastStore';
import { formatSize, isPreviewable, memberIcon, type MemberIcon } from '../../portfolio/memberKinds';
import { readPortfolioCached } from '../../portfolio/readPortfolio';
import { showForeignPreview } from '../../preview/previewStore';
import type { StructureSidebarProps } from '../bookmarks/BookmarksSidebar';
import { DocumentCache } from '../documentCache';
import { ListState } from '../ListState';
import { SidebarFrame } from '../SidebarFrame';
import { useCachedList } from '../useCachedList';
import { useTargetFile } from '../useTargetFile';
import { readAttachments, type AttachmentItem } from './readAttachments';

const cache = new DocumentCache<AttachmentItem>();

const ICONS: Record<MemberIcon, typeof FileIcon> = {
  pdf: FileType,
  image: FileImage,
  spreadsheet: FileSpreadsheet,
  data: FileJson,
  text: FileText,
  archive: Archive,
  other: FileIcon,
};

function itemName(item: AttachmentItem): string {
  return item.kind === 'member' ? item.member.name : item.name;
}

export function AttachmentsSidebar({ document }: Pick<StructureSidebarProps, 'document'>) {
  const { t } = useTranslation();
  const target = useTargetFile();
  const fileActions = useFileActions();
  const { handleToolSelect } = useToolWorkflowActions();
  const { readerMode } = useToolWorkflowState();
  const [search, setSearch] = useState('');
  const [isPortfolio, setIsPortfolio] = useState<boolean | null>(null);
  const shownFile = target.current()?.file ?? null;

  const bytes = useMemo(
    () => async () => {
      if (!shownFile) throw new Error('Document not ready or attachment capability not available');
      return readFileBytes(shownFile);
    },
    [shownFile],
  );
  const load = useMemo(() => (document ? () => readAttachments(document, bytes) : null), [document, bytes]);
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
    readPortfolioCached(document.key, bytes).then(
      (portfolio) => live && setIsPortfolio(portfolio.isPortfolio),
      () => live && setIsPortfolio(false),
    );
    return () => {
      live = false;
    };
  }, [document, bytes]);

  const items = list.items ?? [];
  const needle = search.trim().toLowerCase();
  const shown = needle ? items.filter((item) => itemName(item).toLowerCase().includes(needle)) : items;

  const memberFile = (item: AttachmentItem & { kind: 'member' }): File | null => {
    const data = item.portfolio.bytesOf(item.member);
    return data
      ? new File([data.slice().buffer], safeAttachmentName(item.member.name), { type: item.member.mimeType })
      : null;
  };
  const unreadable = () =>
    showToast({
      alertType: 'error',
      title: t('viewer.portfolio.unreadable', 'This file could not be read from the portfolio.'),
    });
  const importMember = async (item: AttachmentItem & { kind: 'member' }) => {
    const file = memberFile(item);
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
  const preview = (item: AttachmentItem & { kind: 'member' }) => {
    const file = memberFile(item);
    if (!file) {
      unreadable();
      return;
    }
    showForeignPreview({ file, importFile: () => importMember(item) });
  };
  const download = (item: AttachmentItem & { kind: 'attachment' }) =>
    void downloadBlob(
      new Blob([item.bytes.slice().buffer], { type: 'application/octet-stream' }),
      safeAttachmentName(item.name || 'attachment'),
    );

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
      <ul className="vq-panel-list">
        {shown.map((item, index) => {
          if (item.kind === 'member') {
            const { member } = item;
            const Icon = ICONS[memberIcon(member.name, member.mimeType)];
            return (
              <li key={`m-${member.index}`} className="vq-panel-card" data-member-name={member.name}>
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
                      onClick={() => preview(item)}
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
              </li>
            );
          }
          return (
            <li key={`a-${index}`} className="vq-panel-card">
              <Group gap={6} wrap="nowrap" justify="space-between">
                <Text size="sm" truncate title={item.name}>
                  {item.name || t('viewer.attachments.untitled', 'Untitled')}
                </Text>
                <Tooltip label={t('viewer.attachments.download', 'Download attachment')}>
                  <ActionIcon
                    variant="subtle"
                    size="sm"
                    aria-label={t('viewer.attachments.download', 'Download attachment')}
                    onClick={() => download(item)}
                  >
                    <Download size={14} />
                  </ActionIcon>
                </Tooltip>
              </Group>
            </li>
          );
        })}
      </ul>
    </ListState>
  );

  return (
    <SidebarFrame
      name="attachments"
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
