import { useDraggable, useDroppable } from '@dnd-kit/core';
import { ActionIcon, Badge, Button, Checkbox, Menu, Text } from '@mantine/core';
import { Lock, MoreVertical, Pin } from 'lucide-react';
import { memo } from 'react';
import { useTranslation } from 'react-i18next';

import type { TarnwellFileStub } from '../files/model/types';
import { DocumentThumbnail } from '../files/ui/DocumentThumbnail';
import type { CardAction } from './cardActions';
import { cardAspectRatio, extensionLabel, formatDate, formatSize, shortName } from './cardFormat';

export interface FileCardProps {
  stub: TarnwellFileStub;
  actions: CardAction[];
  selected: boolean;
  pinned: boolean;
  failed: boolean;
  supported: boolean;
  excluded: boolean;
  onToggleSelect: (id: string) => void;
  onClick: (stub: TarnwellFileStub) => void;
  onOpen: (stub: TarnwellFileStub) => void;
  onAction: (action: CardAction, stub: TarnwellFileStub) => void;
  onUnlock: (stub: TarnwellFileStub) => void;
}

/** One workbench file: thumbnail, facts and its actions; dragged onto another card to reorder. */
export const FileCard = memo(function FileCard(props: FileCardProps) {
  const { t } = useTranslation();
  const { stub, actions, selected, pinned, failed, supported, excluded } = props;
  const drag = useDraggable({ id: stub.id });
  const drop = useDroppable({ id: stub.id });
  const name = stub.name ?? '';
  const encrypted = Boolean(stub.processedFile?.isEncrypted);
  const pages = stub.processedFile?.totalPages ?? stub.processedFile?.pages.length;
  const labels: Record<CardAction, string> = {
    openInViewer: t('fileEditor.openInViewer', 'Open in Viewer'),
    pin: pinned
      ? t('fileEditor.unpin', 'Unpin File (replace after tool run)')
      : t('fileEditor.pin', 'Pin File (keep active after tool run)'),
    download: t('fileEditor.download', 'Download'),
    upload: t('fileEditor.upload', 'Upload to Server'),
    update: t('fileEditor.update', 'Update on Server'),
    share: t('fileEditor.share', 'Share'),
    unzip: t('fileEditor.unzip', 'Unzip'),
    versionHistory: t('fileEditor.versionHistory', 'Version history'),
    close: t('fileEditor.close', 'Close'),
  };
  return (
    <div
      ref={drop.setNodeRef}
      className="vq-fe-card"
      data-file-card={stub.id}
      data-selected={selected || undefined}
      data-failed={failed || undefined}
      data-over={(drop.isOver && !drag.isDragging) || undefined}
      data-unsupported={!supported || undefined}
      onClick={() => props.onClick(stub)}
      onDoubleClick={() => props.onOpen(stub)}
    >
      <div
        ref={drag.setNodeRef}
        className="vq-fe-thumb"
        style={{ aspectRatio: String(cardAspectRatio(stub)), opacity: drag.isDragging ? 0.4 : 1 }}
        {...drag.listeners}
        {...drag.attributes}
      >
        {encrypted ? (
          <div className="vq-fe-locked">
            <Lock size={32} />
          </div>
        ) : stub.thumbnailUrl ? (
          <img src={stub.thumbnailUrl} alt="" draggable={false} />
        ) : extensionLabel(name) !== 'PDF' ? (
          // A kind without a picture shows its type instead of an empty frame.
          <DocumentThumbnail name={name} />
        ) : null}
      </div>
      <div className="vq-fe-head">
        <Checkbox
          size="xs"
          checked={selected}
          disabled={!supported}
          aria-label={t('fileEditor.select', 'Select {{name}}', { name })}
          onChange={() => props.onToggleSelect(stub.id)}
          onClick={(event) => event.stopPropagation()}
        />
        <Text size="sm" fw={600} className="vq-fe-name" title={name}>
          {shortName(name)}
        </Text>
        {pinned && <Pin size={14} aria-label={t('fileEditor.pinned', 'Pinned')} />}
        <Menu withinPortal position="bottom-end">
          <Menu.Target>
            <ActionIcon
              size="sm"
              variant="subtle"
              aria-label={t('fileEditor.actions', 'File actions')}
              onClick={(event) => event.stopPropagation()}
            >
              <MoreVertical size={16} />
            </ActionIcon>
          </Menu.Target>
          <Menu.Dropdown onClick={(event) => event.stopPropagation()}>
            {actions.map((action) => (
              <Menu.Item key={action} data-card-action={action} onClick={() => props.onAction(action, stub)}>
                {labels[action]}
              </Menu.Item>
            ))}
          </Menu.Dropdown>
        </Menu>
      </div>
      <div className="vq-fe-facts">
        <Badge size="xs" variant="light">
          {extensionLabel(name)}
        </Badge>
        {pages !== undefined && pages > 0 && (
          <Text size="xs">
            {t('fileEditor.pages', '{{count}} pages', { count: pages, defaultValue_one: '{{count}} page' })}
          </Text>
        )}
        <Text size="xs" c="dimmed">
          {formatSize(stub.size ?? 0)}
        </Text>
        {stub.lastModified !== undefined && (
          <Text size="xs" c="dimmed">
            {formatDate(stub.lastModified)}
          </Text>
        )}
      </div>
      {!supported && (
        <Text size="xs" c="dimmed">
          {t('fileEditor.unsupported', 'Not supported')}
        </Text>
      )}
      {excluded && (
        <Text size="xs" c="orange">
          {t('fileEditor.excluded', 'Not included in this tool run')}
        </Text>
      )}
      {encrypted && (
        <Button
          size="compact-xs"
          variant="light"
          onClick={(event) => {
            event.stopPropagation();
            props.onUnlock(stub);
          }}
        >
          {t('fileEditor.unlock', 'Unlock PDF to continue')}
        </Button>
      )}
    </div>
  );
});
