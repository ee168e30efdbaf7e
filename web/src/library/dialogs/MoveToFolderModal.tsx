import { Button, Group, Modal, ScrollArea, Stack, Text, TextInput, UnstyledButton } from '@mantine/core';
import { Folder as FolderIcon, Library } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { FOLDER_TREE_DEPTH_LIMIT, subtreeIds } from '../folderTree';
import type { Folder, FolderNode } from '../folderTypes';
import { DialogFooter, useDialogAction } from './dialogParts';

interface Props {
  tree: FolderNode[];
  folders: readonly Folder[];
  /** A folder being moved: its own subtree cannot be the target. */
  movingFolderId?: string;
  onMove: (folderId: string | null) => Promise<void>;
  onCreate: (name: string, parentId: string | null) => Promise<Folder>;
  onClose: () => void;
}

export function MoveToFolderModal({ tree, folders, movingFolderId, onMove, onCreate, onClose }: Props) {
  const { t } = useTranslation();
  const [target, setTarget] = useState<string | null>(null);
  const action = useDialogAction(t('filesPage.moveFailed', 'Could not move. Try again.'));
  const [newName, setNewName] = useState<string | null>(null);
  const blocked = useMemo(
    () => new Set(movingFolderId ? subtreeIds(movingFolderId, folders) : []),
    [movingFolderId, folders],
  );
  const rows: Array<{ folder: Folder; depth: number }> = [];
  const walk = (nodes: FolderNode[], depth: number) => {
    if (depth >= FOLDER_TREE_DEPTH_LIMIT) return;
    for (const node of nodes) {
      rows.push({ folder: node.folder, depth });
      walk(node.children, depth + 1);
    }
  };
  walk(tree, 1);

  const move = async () => {
    if (await action.run(() => onMove(target))) onClose();
  };

  const create = async () => {
    if (!newName?.trim()) return;
    try {
      const folder = await onCreate(newName.trim(), target);
      setTarget(folder.id);
      setNewName(null);
    } catch (reason) {
      action.setError(reason instanceof Error ? reason.message : String(reason));
    }
  };

  const row = (id: string | null, name: string, depth: number, icon: React.ReactNode) => (
    <UnstyledButton
      key={id ?? 'root'}
      className="vq-tree-row"
      aria-current={target === id ? 'true' : undefined}
      disabled={id !== null && blocked.has(id)}
      style={{ paddingInlineStart: 8 + depth * 14, opacity: id !== null && blocked.has(id) ? 0.4 : 1 }}
      onClick={() => setTarget(id)}
    >
      <Group gap={6} wrap="nowrap">
        {icon}
        <Text size="sm">{name}</Text>
      </Group>
    </UnstyledButton>
  );

  return (
    <Modal opened onClose={onClose} centered title={t('filesPage.moveTitle', 'Move to folder')}>
      <Stack>
        <ScrollArea h={280}>
          {row(null, t('filesPage.allFiles', 'All files'), 0, <Library size={16} />)}
          {rows.map(({ folder, depth }) =>
            row(folder.id, folder.name, depth, <FolderIcon size={16} color={folder.color} />),
          )}
        </ScrollArea>
        {newName === null ? (
          <Button variant="subtle" onClick={() => setNewName('')} style={{ alignSelf: 'flex-start' }}>
            {t('filesPage.createInline', 'Create new folder…')}
          </Button>
        ) : (
          <Group>
            <TextInput
              style={{ flex: 1 }}
              autoFocus
              aria-label={t('filesPage.folderName', 'Folder name')}
              value={newName}
              onChange={(event) => setNewName(event.currentTarget.value)}
            />
            <Button onClick={() => void create()}>{t('filesPage.create', 'Create')}</Button>
          </Group>
        )}
        <DialogFooter
          error={action.error}
          busy={action.busy}
          onCancel={onClose}
          submitLabel={t('filesPage.moveAction', 'Move')}
          onSubmit={() => void move()}
        />
      </Stack>
    </Modal>
  );
}
