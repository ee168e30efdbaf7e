import './library.css';

import {
  ActionIcon,
  Alert,
  Anchor,
  Badge,
  Breadcrumbs,
  Button,
  Checkbox,
  Group,
  Menu,
  MultiSelect,
  Select,
  Stack,
  Tabs,
  Text,
  TextInput,
  Tooltip,
  UnstyledButton,
} from '@mantine/core';
import { useElementSize } from '@mantine/hooks';
import {
  Folder as FolderIcon,
  FolderPlus,
  LayoutGrid,
  List as ListIcon,
  MoreHorizontal,
  RefreshCw,
  Search,
  Upload,
} from 'lucide-react';
import { useCallback, useMemo, useRef, useState, type DragEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { filesFromDrop, isFileDrag } from '../files/drop/dropHelpers';
import { DocumentThumbnail } from '../files/ui/DocumentThumbnail';
import { useServerStorageActions } from './serverStorage/ServerStorageActions';
import { showToast } from '../ui/toasts/toastStore';
import { DeleteFolderModal } from './dialogs/DeleteFolderModal';
import { FolderNameModal } from './dialogs/FolderNameModal';
import { MoveToFolderModal } from './dialogs/MoveToFolderModal';
import type { FilesPageDrag } from './DragData';
import { LibraryDragArea, useLibraryDraggable, useLibraryDropTarget } from './dragAndDrop';
import { FileRowMenu } from './FileRowMenu';
import { useFilesModalContext } from './FilesModalProvider';
import { FilesPageProvider, useFilesPage } from './FilesPageProvider';
import { folderPath } from './folderTree';
import { type Folder } from './folderTypes';
import { useFolders } from './FolderProvider';
import { formatFileSize } from '../lib/formatFileSize';
import { fileOrigin, isServerOnlyId, type LibraryFile, type LibraryTab, type SortMode } from './libraryTypes';
import { typeChoices } from './listing';
import { formatTimeLabel, sizeAndTimeLine } from './timeLabel';
import { FolderTreeView } from './FolderTreeView';
import { VirtualRows } from './VirtualRows';

const REM = 16;
const LIST_ROW_REM = 3;
const GRID_ROW_REM = 14;
const GRID_MIN_CARD_PX = 180;

type Item = { kind: 'folder'; folder: Folder } | { kind: 'file'; file: LibraryFile };

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function FolderItem({ folder, grid }: { folder: Folder; grid: boolean }) {
  const page = useFilesPage();
  const { t } = useTranslation();
  const source = useLibraryDraggable(`folder:${folder.id}`, () => ({ kind: 'folder', folderId: folder.id }));
  const target = useLibraryDropTarget(
    `folder:${folder.id}`,
    (drag) => void dropOn(page, drag, folder.id),
    (drag) => drag.kind === 'files' || drag.folderId !== folder.id,
  );
  const { setNodeRef: setSourceRef } = source;
  const { setNodeRef: setTargetRef } = target;
  const setRef = useCallback(
    (element: HTMLButtonElement | null) => {
      setSourceRef(element);
      setTargetRef(element);
    },
    [setSourceRef, setTargetRef],
  );
  return (
    <Group
      gap={0}
      wrap="nowrap"
      className={grid ? 'vq-files-card' : 'vq-files-row'}
      data-folder-row={folder.id}
    >
      <UnstyledButton
        ref={setRef}
        {...source.props}
        className={target.className}
        onClick={() => page.openFolder(folder.id)}
        style={{ flex: 1, display: 'flex', gap: 10, alignItems: 'center', minWidth: 0 }}
      >
        <FolderIcon size={grid ? 40 : 20} color={folder.color} fill={folder.color} fillOpacity={0.25} />
        <Text size="sm" truncate="end">
          {folder.name}
        </Text>
      </UnstyledButton>
      <Menu position="bottom-end" withinPortal>
        <Menu.Target>
          <ActionIcon
            variant="subtle"
            size="sm"
            aria-label={t('filesPage.folderActions', 'Actions for {{name}}', { name: folder.name })}
          >
            <MoreHorizontal size={16} />
          </ActionIcon>
        </Menu.Target>
        <Menu.Dropdown>
          <Menu.Item onClick={() => page.openRenameFolderDialog(folder)}>
            {t('filesPage.renameFolder', 'Rename')}
          </Menu.Item>
          <Menu.Item color="red" onClick={() => page.promptDeleteFolder(folder)}>
            {t('filesPage.deleteFolder', 'Delete folder')}
          </Menu.Item>
        </Menu.Dropdown>
      </Menu>
    </Group>
  );
}

async function dropOn(page: ReturnType<typeof useFilesPage>, drag: FilesPageDrag, folderId: string | null) {
  try {
    if (drag.kind === 'files') await page.moveFilesTo(drag.fileIds, folderId);
    else await page.moveFolderTo(drag.folderId, folderId);
  } catch (error) {
    showToast({ alertType: 'error', title: errorText(error) });
  }
}

function FileItem({
  file,
  grid,
  listedNames,
}: {
  file: LibraryFile;
  grid: boolean;
  listedNames: () => string[];
}) {
  const page = useFilesPage();
  const { t, i18n } = useTranslation();
  const selected = page.viewState.selectedFileIds.has(file.id);
  const source = useLibraryDraggable(`file:${file.id}`, () => ({
    kind: 'files',
    fileIds: selected ? [...page.viewState.selectedFileIds] : [file.id],
  }));
  const toggle = () => {
    const next = new Set(page.viewState.selectedFileIds);
    if (next.has(file.id)) next.delete(file.id);
    else next.add(file.id);
    page.setSelectedFileIds(next);
  };
  const origin = fileOrigin(file);
  return (
    <div
      ref={source.setNodeRef}
      {...source.props}
      className={grid ? 'vq-files-card' : 'vq-files-row'}
      data-file-id={file.id}
      data-selected={selected || undefined}
    >
      <Checkbox
        checked={selected}
        onChange={toggle}
        aria-label={t('filesPage.select', 'Select {{name}}', { name: file.name })}
      />
      <UnstyledButton
        onClick={toggle}
        style={{
          flex: 1,
          display: 'flex',
          flexDirection: grid ? 'column' : 'row',
          gap: 10,
          alignItems: grid ? 'stretch' : 'center',
          minWidth: 0,
        }}
      >
        <div style={{ width: grid ? '100%' : 32, height: grid ? 8 * REM : 40, flex: 'none' }}>
          <DocumentThumbnail
            name={file.name ?? ''}
            thumbnail={file.thumbnailUrl}
            isEncrypted={file.processedFile?.isEncrypted}
            height="100%"
          />
        </div>
        <Stack gap={0} style={{ minWidth: 0, flex: 1 }}>
          <Text size="sm" truncate="end">
            {file.name}
          </Text>
          <Text size="xs" c="dimmed" truncate="end" data-testid="library-file-meta">
            {sizeAndTimeLine(
              formatFileSize(file.size),
              formatTimeLabel(
                (page.currentTab === 'recent' ? file.createdAt : file.lastModified) ?? 0,
                Date.now(),
                i18n.language,
              ),
            )}
          </Text>
        </Stack>
      </UnstyledButton>
      {file.uploading && <Badge size="xs">{t('filesPage.uploading', 'Uploading')}</Badge>}
      {origin !== 'local' && (
        <Badge size="xs" variant="light" color={origin === 'cloud' ? 'blue' : 'grape'}>
          {origin === 'cloud' ? t('filesPage.origin.cloud', 'Cloud') : t('filesPage.origin.shared', 'Shared')}
        </Badge>
      )}
      <FileRowMenu file={file} listedNames={listedNames} />
    </div>
  );
}

function Crumb({
  id,
  name,
  onOpen,
}: {
  id: string | null;
  name: string;
  onOpen: (id: string | null) => void;
}) {
  const page = useFilesPage();
  const target = useLibraryDropTarget(`crumb:${id ?? 'root'}`, (drag) => void dropOn(page, drag, id));
  return (
    <Anchor
      ref={target.setNodeRef}
      className={target.className}
      component="button"
      type="button"
      size="sm"
      onClick={() => onOpen(id)}
    >
      {name}
    </Anchor>
  );
}

function FileManagerBody() {
  const { t } = useTranslation();
  const page = useFilesPage();
  const folders = useFolders();
  const server = useServerStorageActions();
  const { onRecentFileSelect, chooseFromComputer, openFilesModal } = useFilesModalContext();
  const { ref: sizeRef, width } = useElementSize();
  const [dragging, setDragging] = useState(false);
  const dragDepth = useRef(0);

  const grid = page.viewMode === 'grid';
  const columns = grid ? Math.max(1, Math.floor(width / GRID_MIN_CARD_PX)) : 1;
  const items = useMemo<Item[]>(
    () => [
      ...page.shownFolders.map((folder) => ({ kind: 'folder' as const, folder })),
      ...page.shownFiles.map((file) => ({ kind: 'file' as const, file })),
    ],
    [page.shownFolders, page.shownFiles],
  );
  const names = useRef<string[]>([]);
  names.current = page.allFiles.map((file) => file.name ?? '');
  const listedNames = useCallback(() => names.current, []);
  const selected = [...page.viewState.selectedFileIds]
    .map((id) => page.fileMap.get(id))
    .filter((file): file is LibraryFile => Boolean(file));
  const showsFolders = page.currentTab === 'all' || page.currentTab === 'cloud';
  const crumbs = folderPath(page.viewState.currentFolderId, folders.foldersById);

  const onDrop = async (event: DragEvent) => {
    dragDepth.current = 0;
    setDragging(false);
    if (!isFileDrag(event.dataTransfer)) return;
    event.preventDefault();
    const files = await filesFromDrop(event.dataTransfer);
    if (files.length > 0)
      await page
        .uploadFiles(files)
        .catch((error: unknown) => showToast({ alertType: 'error', title: errorText(error) }));
  };

  // The destination is a server folder chosen in the picker; the upload runs after it closes.
  const addToLibrary = () => openFilesModal({ chooseFolder: (folderId) => uploadInto(selected, folderId) });

  const uploadInto = async (chosen: LibraryFile[], folderId: string | null) => {
    const devices = chosen.filter((file) => !file.remoteStorageId);
    const toastId = 'vq-add-to-library';
    showToast({
      id: toastId,
      alertType: 'neutral',
      title: t('filesPage.adding', 'Adding to Vasten Quire library…'),
      isPersistentPopup: true,
    });
    try {
      await page.moveFilesTo(
        devices.map((file) => file.id),
        folderId,
        { upload: true },
      );
      showToast({
        id: toastId,
        alertType: 'success',
        title: t('filesPage.added', 'Added to Vasten Quire library'),
      });
    } catch (error) {
      showToast({
        id: toastId,
        alertType: 'error',
        title: t('filesPage.someNotAdded', 'Some files could not be added'),
        body: errorText(error),
      });
    }
  };

  const tabs: Array<{ value: LibraryTab; label: string }> = [
    { value: 'recent', label: t('filesPage.tabs.recent', 'Recent') },
    { value: 'all', label: t('filesPage.tabs.all', 'Vasten Quire library') },
    ...(server.storageEnabled
      ? ([
          { value: 'cloud', label: t('filesPage.tabs.cloud', 'Cloud') },
          { value: 'shared', label: t('filesPage.tabs.shared', 'Shared with me') },
          { value: 'sharedByMe', label: t('filesPage.tabs.sharedByMe', 'Shared by me') },
        ] as const)
      : []),
  ];

  return (
    <Stack
      className="vq-files-page"
      gap={0}
      h="100%"
      pos="relative"
      onDragEnter={(event) => {
        if (!isFileDrag(event.dataTransfer)) return;
        dragDepth.current += 1;
        setDragging(true);
      }}
      onDragLeave={() => {
        dragDepth.current = Math.max(0, dragDepth.current - 1);
        if (dragDepth.current === 0) setDragging(false);
      }}
      onDragOver={(event) => isFileDrag(event.dataTransfer) && event.preventDefault()}
      onDrop={(event) => void onDrop(event)}
    >
      <Group justify="space-between" px="md" pt="sm" wrap="wrap" gap="xs">
        <Tabs value={page.currentTab} onChange={(value) => value && page.setCurrentTab(value as LibraryTab)}>
          <Tabs.List>
            {tabs.map((tab) => (
              <Tabs.Tab key={tab.value} value={tab.value}>
                {tab.label}
              </Tabs.Tab>
            ))}
          </Tabs.List>
        </Tabs>
        <Group gap="xs">
          <Tooltip label={t('filesPage.refresh', 'Refresh')}>
            <ActionIcon
              variant="subtle"
              aria-label={t('filesPage.refresh', 'Refresh')}
              onClick={() => void page.refresh()}
            >
              <RefreshCw size={16} />
            </ActionIcon>
          </Tooltip>
          <Tooltip label={grid ? t('filesPage.listView', 'List view') : t('filesPage.gridView', 'Grid view')}>
            <ActionIcon
              variant="subtle"
              aria-label={grid ? t('filesPage.listView', 'List view') : t('filesPage.gridView', 'Grid view')}
              onClick={() => page.setViewMode(grid ? 'list' : 'grid')}
            >
              {grid ? <ListIcon size={16} /> : <LayoutGrid size={16} />}
            </ActionIcon>
          </Tooltip>
          {showsFolders && (
            <Button
              size="xs"
              variant="light"
              leftSection={<FolderPlus size={14} />}
              onClick={page.openNewFolderDialog}
            >
              {t('filesPage.newFolder', 'New folder')}
            </Button>
          )}
          <Button
            size="xs"
            leftSection={<Upload size={14} />}
            onClick={() => chooseFromComputer((files) => void page.uploadFiles(files))}
          >
            {t('filesPage.upload', 'Upload')}
          </Button>
        </Group>
      </Group>
      <Group px="md" py="xs" gap="xs" wrap="wrap">
        <TextInput
          size="xs"
          leftSection={<Search size={14} />}
          placeholder={t('filesPage.search', 'Search')}
          aria-label={t('filesPage.search', 'Search')}
          value={page.viewState.search}
          onChange={(event) => page.setSearch(event.currentTarget.value)}
        />
        <Select
          size="xs"
          w={170}
          aria-label={t('filesPage.sortLabel', 'Sort')}
          allowDeselect={false}
          value={page.viewState.sortMode}
          onChange={(value) => value && page.setSortMode(value as SortMode)}
          data={[
            { value: 'modified-desc', label: t('filesPage.sort.newest', 'Newest first') },
            { value: 'modified-asc', label: t('filesPage.sort.oldest', 'Oldest first') },
            { value: 'name-asc', label: t('filesPage.sort.nameAsc', 'Name A–Z') },
            { value: 'name-desc', label: t('filesPage.sort.nameDesc', 'Name Z–A') },
            { value: 'size-desc', label: t('filesPage.sort.largest', 'Largest first') },
            { value: 'size-asc', label: t('filesPage.sort.smallest', 'Smallest first') },
          ]}
        />
        {server.storageEnabled && (
          <Select
            size="xs"
            w={130}
            aria-label={t('filesPage.originLabel', 'Origin')}
            allowDeselect={false}
            value={page.viewState.originFilter}
            onChange={(value) => value && page.setOriginFilter(value as 'all' | 'local' | 'cloud')}
            data={[
              { value: 'all', label: t('filesPage.origin.all', 'All') },
              { value: 'local', label: t('filesPage.origin.local', 'This device') },
              { value: 'cloud', label: t('filesPage.origin.cloud', 'Cloud') },
            ]}
          />
        )}
        <MultiSelect
          size="xs"
          w={180}
          aria-label={t('filesPage.types', 'File types')}
          placeholder={t('filesPage.types', 'File types')}
          value={page.viewState.typeFilter}
          onChange={page.setTypeFilter}
          data={typeChoices(page.shownFiles, page.viewState.typeFilter)}
          clearable
        />
      </Group>
      {folders.error && (
        <Alert
          mx="md"
          mb="xs"
          color="red"
          role="alert"
          withCloseButton
          onClose={() => folders.setError(null)}
        >
          {folders.error}
        </Alert>
      )}
      <Group px="md" pb="xs" justify="space-between" wrap="nowrap">
        {showsFolders ? (
          <Breadcrumbs>
            <Crumb id={null} name={t('filesPage.allFiles', 'All files')} onOpen={page.openFolder} />
            {crumbs.map((folder) => (
              <Crumb key={folder.id} id={folder.id} name={folder.name} onOpen={page.openFolder} />
            ))}
          </Breadcrumbs>
        ) : (
          <span />
        )}
        <Group gap="xs" wrap="nowrap">
          <Text size="xs" c="dimmed" data-testid="vq-files-count">
            {t('filesPage.itemCount', '{{count}} items', {
              count: items.length,
              defaultValue_one: '{{count}} item',
            })}
            {selected.length > 0 &&
              ` · ${t('filesPage.selected', '{{count}} selected', { count: selected.length })}`}
          </Text>
          <Menu withinPortal position="bottom-end">
            <Menu.Target>
              <Button size="compact-xs" variant="default" disabled={selected.length === 0}>
                {t('filesPage.actions', 'Actions')}
              </Button>
            </Menu.Target>
            <Menu.Dropdown>
              <Menu.Item onClick={() => void onRecentFileSelect(selected)}>
                {selected.length === 1
                  ? t('filesPage.addToWorkspace', 'Add to workspace')
                  : t('filesPage.addCountToWorkspace', 'Add {{count}} to workspace', {
                      count: selected.length,
                    })}
              </Menu.Item>
              <Menu.Item
                disabled={
                  !server.storageEnabled ||
                  !selected.some((file) => !file.remoteStorageId && !isServerOnlyId(file.id))
                }
                title={
                  server.storageEnabled
                    ? undefined
                    : t(
                        'filesPage.storageOff',
                        "Saving to the server isn't enabled on this server. Ask your admin to enable it.",
                      )
                }
                onClick={addToLibrary}
              >
                {t('filesPage.addToLibrary', 'Add to Vasten Quire library…')}
              </Menu.Item>
              <Menu.Item onClick={() => page.promptMoveFiles(selected.map((file) => file.id))}>
                {t('filesPage.moveTo', 'Move to…')}
              </Menu.Item>
              <Menu.Item onClick={() => page.setSelectedFileIds(new Set())}>
                {t('filesPage.clearSelection', 'Clear selection')}
              </Menu.Item>
              <Menu.Item color="red" onClick={() => void page.removeFiles(selected.map((file) => file.id))}>
                {t('filesPage.remove', 'Remove')}
              </Menu.Item>
            </Menu.Dropdown>
          </Menu>
        </Group>
      </Group>
      <Group gap={0} wrap="nowrap" style={{ flex: 1, minHeight: 0 }} align="stretch">
        {showsFolders && <FolderTreeViewConnected />}
        <div
          ref={sizeRef}
          style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column' }}
          data-testid="vq-files-list"
        >
          {items.length === 0 && !page.loading ? (
            <Text c="dimmed" m="xl" ta="center">
              {t('filesPage.empty', 'Nothing here yet')}
            </Text>
          ) : (
            <VirtualRows
              items={items}
              columns={columns}
              rowHeight={(grid ? GRID_ROW_REM : LIST_ROW_REM) * REM}
              getKey={(item) => (item.kind === 'folder' ? `folder:${item.folder.id}` : item.file.id)}
              label={t('filesPage.listLabel', 'Library')}
              renderItem={(item) =>
                item.kind === 'folder' ? (
                  <FolderItem folder={item.folder} grid={grid} />
                ) : (
                  <FileItem file={item.file} grid={grid} listedNames={listedNames} />
                )
              }
            />
          )}
        </div>
      </Group>
      {dragging && (
        <div className="vq-library-drop-overlay">
          <Text fw={600}>{t('filesPage.dropToUpload', 'Drop files to upload')}</Text>
        </div>
      )}
      <PageDialogs />
    </Stack>
  );
}

function FolderTreeViewConnected() {
  const page = useFilesPage();
  const folders = useFolders();
  const tree =
    page.currentTab === 'cloud'
      ? folders.tree.filter((node) => (node.folder.kind ?? 'server') === 'server')
      : folders.tree;
  return (
    <FolderTreeView
      tree={tree}
      currentFolderId={page.viewState.currentFolderId}
      counts={page.fileCountsByFolder}
      onOpen={page.openFolder}
      onDropItems={(drag, folderId) => void dropOn(page, drag, folderId)}
    />
  );
}

function PageDialogs() {
  const { t } = useTranslation();
  const page = useFilesPage();
  const folders = useFolders();
  return (
    <>
      {page.folderNameDialog && (
        <FolderNameModal
          title={
            page.folderNameDialog.mode === 'create'
              ? t('filesPage.newFolder', 'New folder')
              : t('filesPage.renameFolderTitle', 'Rename folder')
          }
          initialName={page.folderNameDialog.mode === 'rename' ? page.folderNameDialog.folder.name : ''}
          onSubmit={page.submitFolderName}
          onClose={page.closeFolderNameDialog}
        />
      )}
      {page.moveDialogFileIds && (
        <MoveToFolderModal
          tree={folders.tree}
          folders={folders.folders}
          onMove={(folderId) => page.moveFilesTo(page.moveDialogFileIds!, folderId)}
          onCreate={(name, parentId) => {
            const parent = parentId === null ? null : folders.foldersById.get(parentId);
            return folders.createFolder(name, parentId, parent?.kind ?? 'virtual');
          }}
          onClose={page.closeMoveDialog}
        />
      )}
      {page.deleteFolderPrompt && (
        <DeleteFolderModal
          folder={page.deleteFolderPrompt}
          fileCount={page.filesInSubtree(page.deleteFolderPrompt.id).length}
          onDelete={(alsoFiles) => page.deleteFolder(page.deleteFolderPrompt!, alsoFiles)}
          onClose={page.closeDeleteFolder}
        />
      )}
    </>
  );
}

/** The library page (workbench "myFiles"). */
export function FileManagerView() {
  return (
    <FilesPageProvider>
      <LibraryDragArea>
        <FileManagerBody />
      </LibraryDragArea>
    </FilesPageProvider>
  );
}

export default FileManagerView;
