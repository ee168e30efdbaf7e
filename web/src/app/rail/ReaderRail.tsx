import { ActionIcon, Menu, Stack, Tooltip } from '@mantine/core';
import {
  Bookmark,
  Files,
  FilePlus,
  LayoutGrid,
  MessageSquare,
  RotateCcw,
  RotateCw,
  Search,
  Volume2,
  X,
  type LucideIcon,
} from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { useWorkbenchBar } from '../../services/workbench/WorkbenchBarProvider';
import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { fileDialogSeam } from '../../services/seams/workbenchSeams';
import { middleEllipsis } from './middleEllipsis';

function BarButton({ id, label, Icon }: { id: string; label: string; Icon: LucideIcon }) {
  const { buttons, actions, allDisabled } = useWorkbenchBar();
  const action = actions[id];
  const active = buttons.find((button) => button.id === id)?.active ?? false;
  return (
    <Tooltip label={label} position="left" withArrow>
      <ActionIcon
        variant={active ? 'filled' : 'subtle'}
        aria-label={label}
        aria-pressed={active}
        disabled={!action || allDisabled}
        onClick={action}
      >
        <Icon size={20} />
      </ActionIcon>
    </Tooltip>
  );
}

/** The narrow rail beside the document in reader mode. */
export function ReaderRail() {
  const { t } = useTranslation();
  const { files, activeFileIndex, setActiveFileIndex, removeFromWorkbench } = useFrameFiles();
  const { requestNavigation } = useNavigationActions();
  const openFileDialog = fileDialogSeam.use();
  const active = files[activeFileIndex];

  return (
    <Stack
      className="vq-reader-rail"
      gap="xs"
      align="center"
      p="xs"
      aria-label={t('readerRail.label', 'Reader tools')}
    >
      <Tooltip label={t('readerRail.close', 'Close document')} position="left" withArrow>
        <ActionIcon
          variant="subtle"
          aria-label={t('readerRail.close', 'Close document')}
          disabled={!active}
          onClick={() => active && requestNavigation(() => removeFromWorkbench([active.id]))}
        >
          <X size={20} />
        </ActionIcon>
      </Tooltip>
      <Menu position="left-start">
        <Menu.Target>
          <ActionIcon variant="subtle" aria-label={t('readerRail.switch', 'Switch document')}>
            <Files size={20} />
          </ActionIcon>
        </Menu.Target>
        <Menu.Dropdown>
          {files.map((file, index) => (
            <Menu.Item
              key={file.id}
              onClick={() => index !== activeFileIndex && requestNavigation(() => setActiveFileIndex(index))}
              title={file.name}
            >
              {middleEllipsis(file.name, 48)}
            </Menu.Item>
          ))}
          <Menu.Divider />
          <Menu.Item
            leftSection={<FilePlus size={16} />}
            disabled={!openFileDialog}
            onClick={() => openFileDialog?.()}
          >
            {t('readerRail.addFile', 'Add file')}
          </Menu.Item>
        </Menu.Dropdown>
      </Menu>
      <div className="vq-reader-rail-group">
        <BarButton
          id="viewer-toggle-bookmarks"
          label={t('readerRail.bookmarks', 'Bookmarks')}
          Icon={Bookmark}
        />
        <BarButton id="viewer-toggle-sidebar" label={t('readerRail.pages', 'Pages')} Icon={LayoutGrid} />
        <BarButton id="viewer-search" label={t('readerRail.search', 'Find in document')} Icon={Search} />
      </div>
      <div className="vq-reader-rail-group">
        <BarButton
          id="viewer-rotate-left"
          label={t('readerRail.rotateLeft', 'Rotate left')}
          Icon={RotateCcw}
        />
        <BarButton
          id="viewer-rotate-right"
          label={t('readerRail.rotateRight', 'Rotate right')}
          Icon={RotateCw}
        />
      </div>
      <div className="vq-reader-rail-group">
        <BarButton
          id="viewer-toggle-comments"
          label={t('readerRail.comments', 'Comments')}
          Icon={MessageSquare}
        />
        <BarButton id="viewer-read-aloud" label={t('readerRail.readAloud', 'Read aloud')} Icon={Volume2} />
      </div>
    </Stack>
  );
}
