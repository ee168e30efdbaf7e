// The optional-content layers of the shown PDF, switched on and off.
import { Button, Checkbox, Group, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { StructureSidebarProps } from '../bookmarks/BookmarksSidebar';
import { SidebarFrame } from '../SidebarFrame';
import { isVisible, type Layer } from './layerTree';
import type { useLayers } from './useLayers';

function LayerRows({
  layers,
  depth,
  onToggle,
}: {
  layers: readonly Layer[];
  depth: number;
  onToggle: (id: string, visible: boolean) => void;
}) {
  return (
    <>
      {layers.map((layer) => (
        <div key={layer.id} data-layer-id={layer.id}>
          <Checkbox
            size="xs"
            my={4}
            style={{ paddingLeft: depth * 14 }}
            label={layer.name}
            checked={isVisible(layer)}
            onChange={(event) => onToggle(layer.id, event.currentTarget.checked)}
          />
          {layer.children && <LayerRows layers={layer.children} depth={depth + 1} onToggle={onToggle} />}
        </div>
      ))}
    </>
  );
}

export function LayersSidebar({
  document,
  state,
}: Pick<StructureSidebarProps, 'document'> & { state: ReturnType<typeof useLayers> }) {
  const { t } = useTranslation();
  let body;
  if (!document)
    body = (
      <Text size="sm" c="dimmed">
        {t('viewer.layers.noDocument', 'Open a PDF to view its layers.')}
      </Text>
    );
  else if (state.status === 'loading' || state.status === 'idle')
    body = (
      <Text size="sm" c="dimmed">
        {t('viewer.layers.loading', 'Loading layers...')}
      </Text>
    );
  else if (state.status === 'loadFailed')
    body = (
      <Text size="sm" c="red" role="alert">
        {t('viewer.layers.loadFailed', 'Failed to load layers.')}
      </Text>
    );
  else if (state.status === 'error')
    body = (
      <Text size="sm" c="red" role="alert">
        {t('viewer.layers.failed', 'Failed to read PDF layers')}
      </Text>
    );
  else if (state.status === 'empty')
    body = (
      <Text size="sm" c="dimmed">
        {t('viewer.layers.none', 'This document has no layers.')}
      </Text>
    );
  else
    body = (
      <Stack gap={0}>
        <Group gap={4} mb={4}>
          <Button size="compact-xs" variant="light" onClick={state.showAll}>
            {t('viewer.layers.showAll', 'Show all layers')}
          </Button>
          <Button size="compact-xs" variant="light" onClick={state.hideAll}>
            {t('viewer.layers.hideAll', 'Hide all layers')}
          </Button>
        </Group>
        {!state.complete && (
          <Text size="xs" c="dimmed" data-testid="layers-partial">
            {t(
              'viewer.layers.partial',
              'This layer list is too large to show in full; only its first part is shown.',
            )}
          </Text>
        )}
        <LayerRows layers={state.layers} depth={0} onToggle={state.toggle} />
      </Stack>
    );
  return (
    <SidebarFrame
      name="layers"
      title={t('viewer.layers.title', 'Layers')}
      closeLabel={t('viewer.layers.close', 'Close layers sidebar')}
    >
      <div className="vq-panel-content">{body}</div>
    </SidebarFrame>
  );
}
