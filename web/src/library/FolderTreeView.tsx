import { Box, Group, Text, UnstyledButton } from '@mantine/core';
import { Folder as FolderIcon, HardDrive, Library } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import type { FilesPageDrag } from './DragData';
import { useLibraryDropTarget } from './dragAndDrop';
import { folderKind, type FolderNode } from './folderTypes';

interface Props {
  tree: FolderNode[];
  currentFolderId: string | null;
  counts: ReadonlyMap<string, number>;
  onOpen: (folderId: string | null) => void;
  onDropItems: (drag: FilesPageDrag, folderId: string | null) => void;
}

function TreeRow({
  id,
  name,
  depth,
  active,
  count,
  icon,
  onOpen,
  onDropItems,
}: {
  id: string | null;
  name: string;
  depth: number;
  active: boolean;
  count?: number;
  icon: React.ReactNode;
  onOpen: (id: string | null) => void;
  onDropItems: (drag: FilesPageDrag, folderId: string | null) => void;
}) {
  const target = useLibraryDropTarget(
    `tree:${id ?? 'root'}`,
    (drag) => onDropItems(drag, id),
    (drag) => drag.kind === 'files' || drag.folderId !== id,
  );
  return (
    <UnstyledButton
      ref={target.setNodeRef}
      className={target.className ? `vq-tree-row ${target.className}` : 'vq-tree-row'}
      data-folder-id={id ?? 'root'}
      aria-current={active ? 'true' : undefined}
      onClick={() => onOpen(id)}
      style={{ paddingInlineStart: 8 + depth * 14 }}
    >
      <Group gap={6} wrap="nowrap">
        {icon}
        <Text size="sm" truncate="end" style={{ flex: 1 }}>
          {name}
        </Text>
        {count !== undefined && count > 0 && (
          <Text size="xs" c="dimmed">
            {count}
          </Text>
        )}
      </Group>
    </UnstyledButton>
  );
}

/** The folder tree of the library page; rows take dropped files and folders. */
export function FolderTreeView({ tree, currentFolderId, counts, onOpen, onDropItems }: Props) {
  const { t } = useTranslation();
  const rows: Array<{ node: FolderNode; depth: number }> = [];
  const walk = (nodes: FolderNode[], depth: number) => {
    for (const node of nodes) {
      rows.push({ node, depth });
      walk(node.children, depth + 1);
    }
  };
  walk(tree, 0);
  return (
    <Box component="nav" aria-label={t('filesPage.folders', 'Folders')} className="vq-folder-tree">
      <TreeRow
        id={null}
        name={t('filesPage.allFiles', 'All files')}
        depth={0}
        active={currentFolderId === null}
        icon={<Library size={16} />}
        onOpen={onOpen}
        onDropItems={onDropItems}
      />
      {rows.map(({ node, depth }) => (
        <TreeRow
          key={node.folder.id}
          id={node.folder.id}
          name={node.folder.name}
          depth={depth + 1}
          active={currentFolderId === node.folder.id}
          count={counts.get(node.folder.id)}
          icon={
            folderKind(node.folder) === 'local' ? (
              <HardDrive size={16} />
            ) : (
              <FolderIcon size={16} color={node.folder.color} fill={node.folder.color} fillOpacity={0.25} />
            )
          }
          onOpen={onOpen}
          onDropItems={onDropItems}
        />
      ))}
    </Box>
  );
}
