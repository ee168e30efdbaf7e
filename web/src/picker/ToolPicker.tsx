import { Stack, Text } from '@mantine/core';
import { memo, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useToolRegistry } from '../services/toolRegistry/toolRegistryContext';
import { useFavorites } from './FavoritesProvider';
import { LazyBlock } from './LazyBlock';
import { rankTools } from './rankTools';
import { titleCase } from './titleCase';
import { ToolButton } from './ToolButton';
import { buildPickerLists, groupRankedTools, isEmptyLists, type PickerTool } from './toolSections';

function ToolList({ tools, fitNames }: { tools: PickerTool[]; fitNames: boolean }) {
  return (
    <Stack gap={2}>
      {tools.map((item) => (
        <ToolButton
          key={item.id}
          id={item.id}
          tool={item.tool}
          matchedText={item.matchedText}
          fitName={fitNames}
        />
      ))}
    </Stack>
  );
}

function Heading({ children }: { children: string }) {
  return (
    <Text className="vq-picker-heading" size="xs" fw={600} c="dimmed" tt="uppercase" component="h3">
      {children}
    </Text>
  );
}

interface ToolPickerProps {
  query?: string;
  fitNames?: boolean;
}

/** The searchable tool list: favourites, recommended tools, then one block per subcategory. */
function ToolPickerView({ query = '', fitNames = true }: ToolPickerProps) {
  const { t } = useTranslation();
  const { toolRegistry, getSubcategory } = useToolRegistry();
  const { favoriteTools } = useFavorites();
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const searching = query.trim().length > 0;

  const lists = useMemo(() => buildPickerLists(toolRegistry, favoriteTools), [toolRegistry, favoriteTools]);
  const results = useMemo(
    () => (searching ? groupRankedTools(rankTools(toolRegistry, query)) : []),
    [searching, toolRegistry, query],
  );
  const groupTitle = (id: string) => titleCase(getSubcategory(id).title);

  let body;
  if (searching) {
    body = results.map((group) => (
      <section key={group.subcategoryId} className="vq-picker-section">
        <Heading>{groupTitle(group.subcategoryId)}</Heading>
        <ToolList tools={group.tools} fitNames={fitNames} />
      </section>
    ));
  } else if (isEmptyLists(lists)) {
    body = (
      <Text c="dimmed" ta="center" p="md">
        {t('toolPicker.noToolsFound', 'No tools found')}
      </Text>
    );
  } else {
    body = (
      <>
        {lists.favorites.length > 0 && (
          <section className="vq-picker-section">
            <Heading>{t('toolPanel.fullscreen.favorites', 'Favorites')}</Heading>
            <ToolList tools={lists.favorites} fitNames={fitNames} />
          </section>
        )}
        {lists.recommended.length > 0 && (
          <section className="vq-picker-section">
            <Heading>{t('toolPanel.fullscreen.recommended', 'Recommended')}</Heading>
            <ToolList tools={lists.recommended} fitNames={fitNames} />
          </section>
        )}
        {lists.groups.map((group) => (
          <LazyBlock
            key={group.subcategoryId}
            toolCount={group.tools.length}
            root={scroller}
            label={groupTitle(group.subcategoryId)}
          >
            <Heading>{groupTitle(group.subcategoryId)}</Heading>
            <ToolList tools={group.tools} fitNames={fitNames} />
          </LazyBlock>
        ))}
      </>
    );
  }

  return (
    <div className="vq-picker-list" ref={setScroller} data-tour="tool-picker">
      {body}
      <div className="vq-picker-end" style={{ height: 200 }} aria-hidden />
    </div>
  );
}

// Its dozens of buttons take nothing from a tool's choice, which redraws the panel around it.
export const ToolPicker = memo(ToolPickerView);
