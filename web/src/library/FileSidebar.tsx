import './library.css';

import { Box, Group, Progress, Stack, Text, TextInput, UnstyledButton } from '@mantine/core';
import { Eye, FolderOpen, PanelLeftClose, PanelLeftOpen, Plus, Search } from 'lucide-react';
import { useCallback, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import { getAddProgress, subscribeAddProgress } from '../files/model/addProgress';
import { useFileActions, useWorkbenchFiles } from '../files/model/hooks';
import { DocumentThumbnail } from '../files/ui/DocumentThumbnail';
import { useNavigationActions, useNavigationState } from '../services/navigation/NavigationProvider';
import { useFrameFiles } from '../services/seams/frameFiles';
import { isLeftOutOfRun, toolFlowSelectionSeam } from '../services/toolWorkflow/flowSelection';
import { useFilesModalContext } from './FilesModalProvider';
import { FileRowMenu } from './FileRowMenu';
import { formatFileSize } from '../lib/formatFileSize';
import type { LibraryFile } from './libraryTypes';
import { sidebarEntries } from './listing';
import { readSidebarCollapsed, writeSidebarCollapsed } from './sidebarCollapsed';
import { formatTimeLabel, sizeAndTimeLine } from './timeLabel';
import { VirtualRows } from './VirtualRows';
import { showDataUnavailable, useOpenFromSidebar } from './useLibraryOpen';
import { useStoredLeaves } from './useStoredLeaves';
import { LabelledIcon } from './dialogs/dialogParts';

export const ADD_PROGRESS_MIN_FILES = 8;
const SIDEBAR_ROW_HEIGHT = 60;

let progressSnapshot = getAddProgress();
function subscribeProgress(onChange: () => void) {
  return subscribeAddProgress((progress) => {
    progressSnapshot = progress;
    onChange();
  });
}

function logReadFailure(error: unknown) {
  console.error('Failed to read the file library from storage:', error);
}

/** Recent files beside the workbench: open and close them, and act on each. */
export function FileSidebar() {
  const { t, i18n } = useTranslation();
  const [collapsed, setCollapsed] = useState(readSidebarCollapsed);
  const [searching, setSearching] = useState(false);
  const [search, setSearch] = useState('');
  const workbenchStubs = useWorkbenchFiles();
  const stored = useStoredLeaves(logReadFailure);
  const { removeFiles } = useFileActions();
  const { files: frameFiles, activeFileIndex, setActiveFileIndex } = useFrameFiles();
  const { workbench } = useNavigationState();
  const { setWorkbench, requestNavigation } = useNavigationActions();
  const openStubs = useOpenFromSidebar();
  const { openFileDialog } = useFilesModalContext();
  const progress = useSyncExternalStore(subscribeProgress, () => progressSnapshot);
  const runScope = toolFlowSelectionSeam.use();

  const entries = useMemo(() => {
    const workbenchById = new Map(workbenchStubs.map((stub) => [stub.id, stub]));
    const listed = stored.failed ? workbenchStubs : sidebarEntries(stored.files, workbenchStubs);
    // The workbench's stub carries the freshest name and thumbnail.
    return listed.map((entry) => {
      const live = workbenchById.get(entry.id);
      return live ? { ...entry, ...live, dataUnavailable: entry.dataUnavailable } : entry;
    });
  }, [stored, workbenchStubs]);
  const shown = useMemo(() => {
    const needle = search.trim().toLowerCase();
    return needle ? entries.filter((entry) => (entry.name ?? '').toLowerCase().includes(needle)) : entries;
  }, [entries, search]);
  const namesRef = useRef<string[]>([]);
  namesRef.current = entries.map((entry) => entry.name ?? '');
  const listedNames = useCallback(() => namesRef.current, []);

  const viewerFileId = workbench === 'viewer' ? frameFiles[activeFileIndex]?.id : undefined;
  const inWorkbench = new Set(workbenchStubs.map((stub) => stub.id));

  const toggle = (entry: LibraryFile) => {
    if (inWorkbench.has(entry.id)) {
      const close = () => void removeFiles([entry.id], false);
      if (entry.id === viewerFileId) requestNavigation(close);
      else close();
      return;
    }
    if (entry.dataUnavailable) return showDataUnavailable();
    void openStubs([entry]);
  };

  const showInViewer = (entry: LibraryFile) => {
    if (entry.dataUnavailable) return showDataUnavailable();
    if (entry.id === viewerFileId) return setWorkbench('fileEditor');
    const index = frameFiles.findIndex((file) => file.id === entry.id);
    if (index >= 0) {
      // Showing another file replaces the viewer's document: its unsaved edits are asked about first.
      requestNavigation(() => {
        setActiveFileIndex(index);
        setWorkbench('viewer');
      });
    } else {
      requestNavigation(() => void openStubs([entry]).then(() => setWorkbench('viewer')));
    }
  };

  const setCollapsedAndKeep = (next: boolean) => {
    setCollapsed(next);
    writeSidebarCollapsed(next);
  };

  if (collapsed) {
    return (
      <Stack className="vq-library-sidebar" data-collapsed="true" align="center" p={6} gap={6}>
        <LabelledIcon
          label={t('fileSidebar.expand', 'Show files')}
          onClick={() => setCollapsedAndKeep(false)}
        >
          <PanelLeftOpen size={18} />
        </LabelledIcon>
        <LabelledIcon label={t('fileSidebar.addFiles', 'Add files')} onClick={openFileDialog}>
          <Plus size={18} />
        </LabelledIcon>
      </Stack>
    );
  }

  return (
    <Stack
      className="vq-library-sidebar"
      gap={0}
      h="100%"
      aria-label={t('fileSidebar.title', 'Files')}
      component="nav"
    >
      <Group justify="space-between" px="xs" py={6} wrap="nowrap" gap={2}>
        <Text fw={600} size="sm">
          {t('fileSidebar.title', 'Files')}
        </Text>
        <Group gap={2} wrap="nowrap">
          <LabelledIcon
            label={t('fileSidebar.browseAll', 'Browse all files & folders')}
            onClick={() => setWorkbench('myFiles')}
          >
            <FolderOpen size={16} />
          </LabelledIcon>
          <LabelledIcon
            label={t('fileSidebar.search', 'Search files')}
            variant={searching ? 'light' : 'subtle'}
            onClick={() => {
              setSearching((value) => !value);
              setSearch('');
            }}
          >
            <Search size={16} />
          </LabelledIcon>
          <LabelledIcon label={t('fileSidebar.addFiles', 'Add files')} onClick={openFileDialog}>
            <Plus size={16} />
          </LabelledIcon>
          <LabelledIcon
            label={t('fileSidebar.collapse', 'Hide files')}
            onClick={() => setCollapsedAndKeep(true)}
          >
            <PanelLeftClose size={16} />
          </LabelledIcon>
        </Group>
      </Group>
      {searching && (
        <Box px="xs" pb={6}>
          <TextInput
            size="xs"
            autoFocus
            placeholder={t('fileSidebar.search', 'Search files')}
            aria-label={t('fileSidebar.search', 'Search files')}
            value={search}
            onChange={(event) => setSearch(event.currentTarget.value)}
          />
        </Box>
      )}
      {progress.total >= ADD_PROGRESS_MIN_FILES && (
        <Box px="xs" pb={6} role="status">
          <Text size="xs">
            {t('fileSidebar.adding', 'Adding files…')} {progress.done}/{progress.total}
          </Text>
          <Progress size="xs" value={(progress.done / progress.total) * 100} />
        </Box>
      )}
      {shown.length === 0 && !stored.loading ? (
        <Stack gap={2} p="md" align="center">
          <Text size="sm" fw={600}>
            {t('fileSidebar.empty', 'No files yet')}
          </Text>
          <Text size="xs" c="dimmed">
            {t('fileSidebar.emptyHint', 'Open files to get started')}
          </Text>
        </Stack>
      ) : (
        <VirtualRows
          items={shown}
          rowHeight={SIDEBAR_ROW_HEIGHT}
          getKey={(entry) => entry.id}
          label={t('fileSidebar.recent', 'Recent files')}
          renderItem={(entry) => {
            const open = inWorkbench.has(entry.id);
            return (
              <div
                key={entry.id}
                data-file-id={entry.id}
                data-open={open || undefined}
                className="vq-library-row"
              >
                <UnstyledButton
                  className="vq-library-row-main"
                  aria-pressed={open}
                  onClick={() => toggle(entry)}
                  title={entry.name}
                >
                  <Box className="vq-library-thumb">
                    <DocumentThumbnail
                      name={entry.name ?? ''}
                      thumbnail={entry.processedFile?.isEncrypted ? null : entry.thumbnailUrl}
                      isEncrypted={entry.processedFile?.isEncrypted}
                      height={40}
                    />
                  </Box>
                  <Stack gap={0} style={{ minWidth: 0, flex: 1 }}>
                    <Text size="sm" truncate="end" className="vq-library-row-name">
                      {entry.name}
                    </Text>
                    <Text size="xs" c="dimmed" truncate="end">
                      {sizeAndTimeLine(
                        formatFileSize(entry.size),
                        formatTimeLabel(entry.lastModified ?? 0, Date.now(), i18n.language),
                      )}
                    </Text>
                    {entry.dataUnavailable && (
                      <Text size="xs" c="red">
                        {t('fileSidebar.dataLost', 'Data lost')}
                      </Text>
                    )}
                    {open && isLeftOutOfRun(runScope, entry.id) ? (
                      <Text size="xs" c="orange" truncate="end" data-testid="sidebar-left-out">
                        {t('fileEditor.excluded', 'Not included in this tool run')}
                      </Text>
                    ) : (
                      open && (
                        <Text size="xs" c="blue">
                          {entry.id === viewerFileId
                            ? t('fileSidebar.inViewer', 'In the viewer')
                            : t('fileSidebar.inWorkbench', 'Open')}
                        </Text>
                      )
                    )}
                  </Stack>
                </UnstyledButton>
                <LabelledIcon
                  label={t('fileSidebar.showInViewer', 'Show in viewer')}
                  size="sm"
                  onClick={() => showInViewer(entry)}
                >
                  <Eye size={14} />
                </LabelledIcon>
                <FileRowMenu file={entry} listedNames={listedNames} />
              </div>
            );
          }}
        />
      )}
    </Stack>
  );
}
