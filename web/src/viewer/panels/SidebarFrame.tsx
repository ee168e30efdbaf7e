// The frame every right-hand sidebar of the viewer shares: 15 rem at the right edge,
// pushed left by the open sidebars to its right, with a title, close button and search.
import { ActionIcon, Group, ScrollArea, Text, TextInput } from '@mantine/core';
import { Search, X } from 'lucide-react';
import type { ReactNode, Ref } from 'react';

import { useViewer, type SidebarName } from '../context/ViewerProvider';
import { sidebarOffsetRem, SIDEBAR_WIDTH_REM } from './sidebarStack';

export interface SidebarFrameProps {
  name: SidebarName;
  title: string;
  closeLabel: string;
  searchLabel?: string;
  search?: string;
  onSearch?: (term: string) => void;
  actions?: ReactNode;
  children: ReactNode;
  /** The scrolling element, for a list that draws only the rows in view. */
  viewportRef?: Ref<HTMLDivElement>;
}

export function SidebarFrame({
  name,
  title,
  closeLabel,
  searchLabel,
  search,
  onSearch,
  actions,
  children,
  viewportRef,
}: SidebarFrameProps) {
  const viewer = useViewer();
  const offset = sidebarOffsetRem(name, viewer.flags.sidebars);
  return (
    <aside
      className="vq-viewer-sidebar vq-panel-sidebar"
      data-sidebar={name}
      aria-label={title}
      style={{ right: `${offset}rem`, width: `${SIDEBAR_WIDTH_REM}rem` }}
    >
      <div className="vq-panel-head">
        <Group justify="space-between" wrap="nowrap" gap={4}>
          <Text fw={600} size="sm" truncate>
            {title}
          </Text>
          <Group gap={2} wrap="nowrap">
            {actions}
            <ActionIcon
              variant="subtle"
              size="sm"
              aria-label={closeLabel}
              onClick={() => viewer.toggleSidebar(name)}
            >
              <X size={16} />
            </ActionIcon>
          </Group>
        </Group>
        {onSearch && (
          <TextInput
            mt={6}
            size="xs"
            leftSection={<Search size={14} />}
            placeholder={searchLabel}
            aria-label={searchLabel}
            value={search ?? ''}
            onChange={(event) => onSearch(event.currentTarget.value)}
          />
        )}
      </div>
      <ScrollArea className="vq-panel-body" type="auto" viewportRef={viewportRef}>
        {children}
      </ScrollArea>
    </aside>
  );
}
