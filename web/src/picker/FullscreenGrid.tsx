import { Badge, FocusTrap, Group, Switch, Text, TextInput } from '@mantine/core';
import { Search, Star, ThumbsUp } from 'lucide-react';
import { useEffect, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { useWorkbenchBar } from '../services/workbench/WorkbenchBarProvider';
import { useToolRegistry } from '../services/toolRegistry/toolRegistryContext';
import { usePreferences } from '../ui/preferences/PreferencesProvider';
import { useFavorites } from './FavoritesProvider';
import { gridGeometry, type GridGeometry } from './gridGeometry';
import { rankTools } from './rankTools';
import { SubcategoryIcon } from './subcategoryIcon';
import { titleCase } from './titleCase';
import { ToolButton } from './ToolButton';
import { buildPickerLists, groupRankedTools, isEmptyLists, type PickerTool } from './toolSections';

function useGridGeometry(anchor: HTMLElement | null): GridGeometry | null {
  const [geometry, setGeometry] = useState<GridGeometry | null>(null);
  useLayoutEffect(() => {
    const panel = anchor?.closest<HTMLElement>('.vq-tool-panel') ?? anchor;
    if (!panel) return;
    let frame = 0;
    const measure = () => {
      const rail = document.querySelector<HTMLElement>('.vq-rail');
      const rtl = getComputedStyle(document.documentElement).direction === 'rtl';
      setGeometry(gridGeometry(rail?.getBoundingClientRect() ?? null, panel.getBoundingClientRect(), rtl));
    };
    const schedule = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(measure);
    };
    measure();
    const observer = new ResizeObserver(schedule);
    observer.observe(document.documentElement);
    observer.observe(panel);
    window.addEventListener('resize', schedule);
    return () => {
      cancelAnimationFrame(frame);
      observer.disconnect();
      window.removeEventListener('resize', schedule);
    };
  }, [anchor]);
  return geometry;
}

function Block({
  title,
  icon,
  color,
  tools,
  details,
}: {
  title: string;
  icon: ReactNode;
  color?: string;
  tools: PickerTool[];
  details: boolean;
}) {
  return (
    <section className="vq-grid-block" aria-label={title} style={color ? { borderColor: color } : undefined}>
      <Group gap="xs" className="vq-grid-block-title" style={color ? { color } : undefined}>
        {icon}
        <Text fw={600} size="sm" component="h3" m={0}>
          {title}
        </Text>
        <Badge size="xs" variant="light" color="gray">
          {tools.length}
        </Badge>
      </Group>
      <div className={details ? 'vq-grid-tools vq-grid-tools-detailed' : 'vq-grid-tools'}>
        {tools.map((item) => (
          <ToolButton
            key={item.id}
            id={item.id}
            tool={item.tool}
            matchedText={item.matchedText}
            showDescription={details}
          />
        ))}
      </div>
    </section>
  );
}

/** Every tool at once over the workbench, grouped and searchable; the workbench bar waits meanwhile. */
export function FullscreenGrid() {
  const { t } = useTranslation();
  const { toolRegistry, getSubcategory } = useToolRegistry();
  const { favoriteTools } = useFavorites();
  const { preferences, updatePreference } = usePreferences();
  const { setAllButtonsDisabled } = useWorkbenchBar();
  const [anchor, setAnchor] = useState<HTMLDivElement | null>(null);
  const [query, setQuery] = useState('');
  const geometry = useGridGeometry(anchor);
  const details = preferences.showLegacyToolDescriptions;

  useEffect(() => {
    setAllButtonsDisabled(true);
    return () => setAllButtonsDisabled(false);
  }, [setAllButtonsDisabled]);

  const lists = useMemo(() => buildPickerLists(toolRegistry, favoriteTools), [toolRegistry, favoriteTools]);
  const searching = query.trim().length > 0;
  const results = useMemo(
    () => (searching ? groupRankedTools(rankTools(toolRegistry, query)) : []),
    [searching, toolRegistry, query],
  );
  const groupBlock = (subcategoryId: string, tools: PickerTool[]) => {
    const info = getSubcategory(subcategoryId);
    return (
      <Block
        key={subcategoryId}
        title={titleCase(info.title)}
        icon={<SubcategoryIcon name={info.icon} />}
        color={info.color}
        tools={tools}
        details={details}
      />
    );
  };

  const empty = searching ? results.length === 0 : isEmptyLists(lists);
  let body;
  if (empty) {
    body = (
      <div className="vq-grid-empty">
        <Text fw={600}>{t('toolPicker.noToolsFound', 'No tools found')}</Text>
        <Text c="dimmed" size="sm">
          {t(
            'toolPanel.fullscreen.noResults',
            'Try adjusting your search or toggle descriptions to find what you need.',
          )}
        </Text>
      </div>
    );
  } else if (searching) {
    body = results.map((group) => groupBlock(group.subcategoryId, group.tools));
  } else {
    body = (
      <>
        {lists.favorites.length > 0 && (
          <Block
            title={t('toolPanel.fullscreen.favorites', 'Favorites')}
            icon={<Star size={16} aria-hidden />}
            tools={lists.favorites}
            details={details}
          />
        )}
        {lists.recommended.length > 0 && (
          <Block
            title={t('toolPanel.fullscreen.recommended', 'Recommended')}
            icon={<ThumbsUp size={16} aria-hidden />}
            tools={lists.recommended}
            details={details}
          />
        )}
        {lists.groups.map((group) => groupBlock(group.subcategoryId, group.tools))}
      </>
    );
  }

  return (
    <div ref={setAnchor} className="vq-grid-anchor">
      {geometry && (
        <FocusTrap active>
          <section
            className="vq-fullscreen-grid"
            aria-label={t('toolPanel.fullscreen.heading', 'All tools (fullscreen view)')}
            style={{ left: geometry.left, top: geometry.top, width: geometry.width }}
          >
            <Group className="vq-grid-bar" gap="md" wrap="nowrap">
              <TextInput
                data-autofocus
                style={{ flex: 1 }}
                leftSection={<Search size={16} />}
                placeholder={t('toolPicker.searchPlaceholder', 'Search tools...')}
                aria-label={t('toolPicker.searchPlaceholder', 'Search tools...')}
                value={query}
                onChange={(event) => setQuery(event.currentTarget.value)}
              />
              <Switch
                label={t('toolPanel.fullscreen.showDetails', 'Show Details')}
                checked={details}
                onChange={(event) =>
                  updatePreference('showLegacyToolDescriptions', event.currentTarget.checked)
                }
              />
            </Group>
            <div className="vq-grid-body">{body}</div>
          </section>
        </FocusTrap>
      )}
    </div>
  );
}
