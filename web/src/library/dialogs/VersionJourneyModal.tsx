import { Button, Group, Loader, Modal, Stack, Text } from '@mantine/core';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useIndexedDB } from '../../files/store/IndexedDBProvider';
import type { LibraryFile } from '../libraryTypes';
import { formatTimeLabel } from '../timeLabel';

interface Props {
  file: LibraryFile;
  onAdd: (version: LibraryFile) => Promise<void>;
  onRemove: (version: LibraryFile) => Promise<void>;
  onClose: () => void;
}

export function VersionJourneyModal({ file, onAdd, onRemove, onClose }: Props) {
  const { t, i18n } = useTranslation();
  const { storage } = useIndexedDB();
  const [chain, setChain] = useState<LibraryFile[] | null>(null);
  const [reload, setReload] = useState(0);
  const chainId = file.originalFileId ?? file.id;

  useEffect(() => {
    let live = true;
    storage.getHistoryChainStubs(chainId).then(
      (stubs) => live && setChain(stubs),
      (error: unknown) => {
        console.error('[fileSidebar] could not read the version history', error);
        if (live) setChain([]);
      },
    );
    return () => {
      live = false;
    };
  }, [storage, chainId, reload]);

  const remove = async (version: LibraryFile) => {
    await onRemove(version);
    if ((chain?.length ?? 0) - 1 <= 1) onClose();
    else setReload((value) => value + 1);
  };

  return (
    <Modal opened onClose={onClose} centered title={t('fileSidebar.versions.title', 'Version journey')}>
      {chain === null ? (
        <Loader size="sm" />
      ) : chain.length < 2 ? (
        <Text>{t('fileSidebar.versions.none', 'This file has no earlier versions.')}</Text>
      ) : (
        <Stack gap="xs" data-testid="version-list">
          {[...chain].reverse().map((version) => (
            <Group
              key={version.id}
              justify="space-between"
              wrap="nowrap"
              data-version={version.versionNumber ?? 1}
            >
              <Stack gap={0}>
                <Text size="sm" fw={600}>
                  {t('fileSidebar.versions.label', 'Version {{number}}', {
                    number: version.versionNumber ?? 1,
                  })}
                  {' · '}
                  {version.name}
                </Text>
                <Text size="xs" c="dimmed">
                  {(version.toolHistory ?? []).map((entry) => entry.toolId).join(' → ') ||
                    t('fileSidebar.versions.original', 'Original')}
                  {' · '}
                  {formatTimeLabel(version.createdAt ?? version.lastModified ?? 0, Date.now(), i18n.language)}
                </Text>
              </Stack>
              <Group gap="xs" wrap="nowrap">
                <Button size="xs" variant="light" onClick={() => void onAdd(version).then(onClose)}>
                  {t('fileSidebar.versions.add', 'Add to workbench')}
                </Button>
                <Button size="xs" variant="subtle" color="red" onClick={() => void remove(version)}>
                  {t('fileSidebar.versions.remove', 'Remove')}
                </Button>
              </Group>
            </Group>
          ))}
        </Stack>
      )}
    </Modal>
  );
}
