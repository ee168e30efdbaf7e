import {
  Alert,
  Badge,
  Button,
  Checkbox,
  Group,
  Loader,
  Modal,
  SegmentedControl,
  Stack,
  Text,
  TextInput,
  UnstyledButton,
} from '@mantine/core';
import { FileArchive, Folder as FolderIcon, HardDrive, Search, Smartphone } from 'lucide-react';
import { useMemo, useState, type DragEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { zipArchiveService } from '../files/archives/ZipArchiveService';
import { filesFromDrop, isFileDrag } from '../files/drop/dropHelpers';
import { createFileId } from '../files/model/fileId';
import { useAppConfig } from '../server/AppConfigProvider';
import { useLibraryFiles } from './serverStorage/useLibraryFiles';
import { phoneUploadSeam } from './librarySeams';
import { useFolders } from './FolderProvider';
import { folderKind } from './folderTypes';
import { reportNotAdded, useFilesModalContext, type FilesModalOptions } from './FilesModalProvider';
import { formatFileSize } from '../lib/formatFileSize';
import { initialViewState, type LibraryFile, type LibraryTab } from './libraryTypes';
import { visibleFiles, visibleFolders } from './listing';
import { pickerClick, type PickerSelection } from './pickerSelection';
import { formatTimeLabel, sizeAndTimeLine } from './timeLabel';
import { VirtualRows } from './VirtualRows';

const ROW_HEIGHT = 52;

/** A file chosen in this dialog that is not stored yet. */
interface PendingUpload {
  entry: LibraryFile;
  file: File;
}

function pendingOf(file: File): PendingUpload {
  return {
    file,
    entry: {
      id: `pending-${createFileId()}`,
      name: file.name,
      size: file.size,
      type: file.type,
      lastModified: file.lastModified,
      uploading: true,
    },
  };
}

function isZipEntry(entry: LibraryFile): boolean {
  return (entry.name ?? '').toLowerCase().endsWith('.zip') || (entry.type ?? '').includes('zip');
}

function logReadFailure(error: unknown) {
  console.error('Failed to read the file library from storage:', error);
}

type Row = { kind: 'folder'; id: string; name: string } | { kind: 'file'; id: string; entry: LibraryFile };

export function FilePickerModal({ options, onClose }: { options: FilesModalOptions; onClose: () => void }) {
  const { t, i18n } = useTranslation();
  const { config } = useAppConfig();
  const { folders } = useFolders();
  const library = useLibraryFiles(logReadFailure);
  const { onRecentFileSelect, chooseFromComputer, loadFiles } = useFilesModalContext();
  const PhoneUpload = phoneUploadSeam.use();
  const destination = options.chooseFolder;
  const [tab, setTab] = useState<LibraryTab>(destination ? 'all' : 'recent');
  const [folderId, setFolderId] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [pending, setPending] = useState<PendingUpload[]>([]);
  const [selection, setSelection] = useState<PickerSelection>({ selected: [], lastClicked: null });
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [phoneOpen, setPhoneOpen] = useState(false);
  const rules = {
    maxSelectable: options.maxSelectable ?? null,
    supportedFormats: options.supportedFormats ?? [],
  };

  const state = useMemo(
    () => ({ ...initialViewState(), currentFolderId: folderId, search }),
    [folderId, search],
  );
  const rows = useMemo<Row[]>(() => {
    const folderRows: Row[] = visibleFolders(folders, tab, state)
      .filter((folder) => !destination || folderKind(folder) === 'server')
      .map((folder) => ({ kind: 'folder', id: folder.id, name: folder.name }));
    // Choosing a destination lists the server's folders only.
    if (destination) return folderRows;
    const fileRows: Row[] = visibleFiles(library.files, folders, tab, state).map((entry) => ({
      kind: 'file',
      id: entry.id,
      entry,
    }));
    const pendingRows: Row[] = pending.map(({ entry }) => ({ kind: 'file', id: entry.id, entry }));
    return [...pendingRows, ...folderRows, ...fileRows];
  }, [folders, tab, state, library.files, pending, destination]);
  const fileEntries = useMemo(() => rows.flatMap((row) => (row.kind === 'file' ? [row.entry] : [])), [rows]);

  const explain = (refusal: 'unsupported' | 'limit' | undefined) =>
    setMessage(
      refusal === 'unsupported'
        ? t('filesModal.unsupported', "This file type isn't supported by the selected tool.")
        : refusal === 'limit'
          ? t('filesModal.limit', 'Choose up to {{count}} files.', { count: rules.maxSelectable ?? 0 })
          : null,
    );

  const addPending = (files: File[]) => {
    if (files.length === 0) return;
    const added = files.map(pendingOf);
    setPending((current) => [...added, ...current]);
    let next = selection;
    let refusal: 'unsupported' | 'limit' | undefined;
    const ordered = [...added.map((item) => item.entry), ...fileEntries];
    for (const item of added) {
      const result = pickerClick(next, item.entry.id, false, ordered, rules);
      refusal ??= result.refusal;
      next = result;
    }
    setSelection(next);
    explain(refusal);
  };

  const unzip = async (entry: LibraryFile) => {
    setBusy(true);
    try {
      const own = pending.find((item) => item.entry.id === entry.id);
      const archive = own?.file ?? (await loadFiles([entry]))[0];
      if (!archive) return;
      const result = await zipArchiveService.extractAllFiles(archive);
      if (!result.success) throw new Error(result.errors.join('\n'));
      const extracted = result.extractedFiles.map(
        (file) =>
          new File([file], file.name.split('/').pop() || file.name, {
            type: file.type,
            lastModified: file.lastModified,
          }),
      );
      setPending((current) => current.filter((item) => item.entry.id !== entry.id));
      setSelection((current) => ({ ...current, selected: current.selected.filter((id) => id !== entry.id) }));
      addPending(extracted);
    } catch (error) {
      setMessage(error instanceof Error ? error.message : String(error));
    } finally {
      setBusy(false);
    }
  };

  const chooseHere = async () => {
    setBusy(true);
    try {
      onClose();
      await destination?.(folderId);
    } finally {
      setBusy(false);
    }
  };

  const confirm = async () => {
    const chosen = new Set(selection.selected);
    const newFiles = pending.filter((item) => chosen.has(item.entry.id)).map((item) => item.file);
    const stubs = library.files.filter((entry) => chosen.has(entry.id));
    const lost = stubs.filter((entry) => entry.dataUnavailable);
    if (lost.length > 0) reportNotAdded(lost.map((entry) => entry.name ?? entry.id));
    setBusy(true);
    try {
      await onRecentFileSelect(
        stubs.filter((entry) => !entry.dataUnavailable),
        newFiles,
      );
      onClose();
    } finally {
      setBusy(false);
    }
  };

  const onDrop = async (event: DragEvent) => {
    if (!isFileDrag(event.dataTransfer)) return;
    event.preventDefault();
    addPending(await filesFromDrop(event.dataTransfer));
  };

  const count = selection.selected.length;
  // While the files are added the button keeps its label beside a spinner: drawn over the
  // label, the spinner left the button an empty coloured box.
  const workingProps = busy
    ? { disabled: true, leftSection: <Loader size={14} color="currentColor" />, 'aria-busy': true as const }
    : {};
  const tabs: Array<{ value: LibraryTab; label: string }> = [
    { value: 'recent', label: t('filesPage.tabs.recent', 'Recent') },
    { value: 'all', label: t('filesPage.tabs.all', 'Vasten Quire library') },
    ...(library.storageEnabled
      ? [{ value: 'shared' as const, label: t('filesPage.tabs.shared', 'Shared with me') }]
      : []),
  ];

  return (
    <Modal
      opened
      onClose={onClose}
      size="xl"
      centered
      title={
        destination ? t('filesModal.chooseFolder', 'Choose a folder') : t('filesModal.title', 'Add files')
      }
    >
      <Stack
        gap="sm"
        onDragOver={(event) => isFileDrag(event.dataTransfer) && event.preventDefault()}
        onDrop={(event) => void onDrop(event)}
      >
        <Group justify="space-between" wrap="wrap" hidden={Boolean(destination)}>
          <Group gap="xs">
            <Button
              variant="light"
              leftSection={<HardDrive size={16} />}
              onClick={() => chooseFromComputer(addPending)}
            >
              {t('filesModal.fromComputer', 'From your computer')}
            </Button>
            {config?.enableMobileScanner === true && PhoneUpload && (
              <Button
                variant="light"
                leftSection={<Smartphone size={16} />}
                onClick={() => setPhoneOpen(true)}
              >
                {t('filesModal.fromPhone', 'From your phone')}
              </Button>
            )}
          </Group>
          <SegmentedControl
            size="xs"
            value={tab}
            onChange={(value) => {
              setTab(value as LibraryTab);
              setFolderId(null);
            }}
            data={tabs}
          />
        </Group>
        <TextInput
          leftSection={<Search size={14} />}
          placeholder={t('filesModal.search', 'Search files')}
          aria-label={t('filesModal.search', 'Search files')}
          value={search}
          onChange={(event) => setSearch(event.currentTarget.value)}
        />
        {destination && (
          <Text size="sm" data-testid="vq-picker-location">
            {folderId === null
              ? t('filesModal.inRoot', 'In the library root')
              : t('filesModal.inFolder', 'In {{name}}', {
                  name: folders.find((folder) => folder.id === folderId)?.name ?? '',
                })}
          </Text>
        )}
        {folderId !== null && (
          <Button
            variant="subtle"
            size="xs"
            onClick={() =>
              setFolderId(folders.find((folder) => folder.id === folderId)?.parentFolderId ?? null)
            }
            style={{ alignSelf: 'flex-start' }}
          >
            {t('filesModal.up', 'Back')}
          </Button>
        )}
        {message && (
          <Alert color="yellow" role="status" withCloseButton onClose={() => setMessage(null)}>
            {message}
          </Alert>
        )}
        <div style={{ height: 360, display: 'flex' }} data-testid="vq-picker-list">
          {rows.length === 0 ? (
            <Text c="dimmed" m="auto">
              {t('fileSidebar.empty', 'No files yet')}
            </Text>
          ) : (
            <VirtualRows
              items={rows}
              rowHeight={ROW_HEIGHT}
              getKey={(row) => row.id}
              label={t('filesModal.listLabel', 'Files')}
              renderItem={(row) =>
                row.kind === 'folder' ? (
                  <UnstyledButton
                    className="vq-picker-row"
                    onClick={() => setFolderId(row.id)}
                    h={ROW_HEIGHT}
                  >
                    <FolderIcon size={18} />
                    <Text size="sm">{row.name}</Text>
                  </UnstyledButton>
                ) : (
                  <UnstyledButton
                    className="vq-picker-row"
                    data-file-id={row.entry.id}
                    aria-pressed={selection.selected.includes(row.id)}
                    h={ROW_HEIGHT}
                    onClick={(event) => {
                      const result = pickerClick(selection, row.id, event.shiftKey, fileEntries, rules);
                      setSelection(result);
                      explain(result.refusal);
                    }}
                  >
                    <Checkbox
                      readOnly
                      tabIndex={-1}
                      checked={selection.selected.includes(row.id)}
                      aria-hidden
                    />
                    <Stack gap={0} style={{ flex: 1, minWidth: 0 }}>
                      <Text size="sm" truncate="end">
                        {row.entry.name}
                      </Text>
                      <Text size="xs" c="dimmed">
                        {sizeAndTimeLine(
                          formatFileSize(row.entry.size),
                          formatTimeLabel(row.entry.lastModified ?? 0, Date.now(), i18n.language),
                        )}
                      </Text>
                    </Stack>
                    {row.entry.uploading && <Badge size="xs">{t('filesModal.new', 'New')}</Badge>}
                    {isZipEntry(row.entry) && (
                      <Button
                        size="compact-xs"
                        variant="subtle"
                        leftSection={<FileArchive size={12} />}
                        onClick={(event) => {
                          event.stopPropagation();
                          void unzip(row.entry);
                        }}
                      >
                        {t('filesModal.unzip', 'Unzip')}
                      </Button>
                    )}
                  </UnstyledButton>
                )
              }
            />
          )}
        </div>
        <Group justify="flex-end">
          <Button variant="default" onClick={onClose}>
            {t('cancel', 'Cancel')}
          </Button>
          {destination ? (
            <Button {...workingProps} onClick={() => void chooseHere()}>
              {t('filesModal.chooseHere', 'Choose this folder')}
            </Button>
          ) : (
            <Button {...workingProps} disabled={count === 0 || busy} onClick={() => void confirm()}>
              {t('filesModal.add', 'Add {{count}} files', { count, defaultValue_one: 'Add {{count}} file' })}
            </Button>
          )}
        </Group>
      </Stack>
      {phoneOpen && PhoneUpload && <PhoneUpload onClose={() => setPhoneOpen(false)} />}
    </Modal>
  );
}
