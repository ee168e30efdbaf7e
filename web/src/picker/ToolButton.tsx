import { ActionIcon, Badge, Text, Tooltip } from '@mantine/core';
import { Star } from 'lucide-react';
import { useLayoutEffect, useRef, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { useToolWorkflowActions } from '../services/toolWorkflow/ToolWorkflowProvider';
import { useOptionalHotkeys } from '../shortcuts/HotkeyProvider';
import { useToolRegistry } from '../services/toolRegistry/toolRegistryContext';
import type { ToolId } from '../services/toolRegistry/toolIds';
import type { ToolRegistryEntry } from '../services/toolRegistry/types';
import { ownsWorkbench } from '../services/workbench/automaticWorkbench';
import { fitTextToWidth } from './fitText';
import { useFavorites } from './FavoritesProvider';
import { openToolLink } from './openToolLink';
import { withoutViewTransition, withViewTransition } from './viewTransition';

interface ToolButtonProps {
  id: ToolId;
  tool: ToolRegistryEntry;
  matchedText?: string;
  /** Turns name fitting off (the benchmark compares against it). */
  fitName?: boolean;
  /** The full-screen grid's detailed view shows what each tool does. */
  showDescription?: boolean;
}

function ShortcutLine({ id }: { id: ToolId }) {
  const { t } = useTranslation();
  const hotkeys = useOptionalHotkeys();
  const binding = hotkeys?.hotkeys[id];
  return (
    <Text size="xs" c="dimmed">
      {binding
        ? `${t('settings.hotkeys.shortcut', 'Shortcut')}: ${hotkeys.getDisplayParts(binding).join(' + ')}`
        : t('settings.hotkeys.noShortcut', 'No shortcut set')}
    </Text>
  );
}

/** One tool in the picker: a link to its own path that selects it, with a favourite star. */
export function ToolButton({
  id,
  tool,
  matchedText,
  fitName = true,
  showDescription = false,
}: ToolButtonProps) {
  const { t } = useTranslation();
  const { toolPath, getUnavailableInfo } = useToolRegistry();
  const { handleToolSelect } = useToolWorkflowActions();
  const { isFavorite, toggleFavorite } = useFavorites();
  const nameRef = useRef<HTMLSpanElement>(null);
  const unavailable = getUnavailableInfo(id);
  const favorite = isFavorite(id);

  useLayoutEffect(() => {
    if (fitName && nameRef.current) fitTextToWidth(nameRef.current);
  }, [fitName, tool.name]);

  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    if (event.ctrlKey || event.metaKey || event.shiftKey || event.button === 1) return;
    event.preventDefault();
    if (unavailable) return;
    if (tool.link) void openToolLink(tool.link);
    // A tool with a workbench of its own (the page editor's hundreds of tiles, the text
    // editor's stage) mounts it with the panel: inside the view transition the browser
    // holds the captured frame and the main thread through that whole mounting, and the
    // document's read waits behind it.
    else if (ownsWorkbench(id)) withoutViewTransition(() => handleToolSelect(id));
    else withViewTransition(() => handleToolSelect(id));
  };

  const tooltip = (
    <div className="vq-tool-tooltip">
      {unavailable && (
        <Text size="xs" fw={700}>
          {unavailable.text}
        </Text>
      )}
      <Text size="xs">{tool.description}</Text>
      <ShortcutLine id={id} />
    </div>
  );

  return (
    <div
      className="vq-tool-row"
      data-tool-id={id}
      data-tour={`tool-button-${id}`}
      data-unavailable={unavailable ? unavailable.status : undefined}
    >
      {!unavailable && (
        <ActionIcon
          className="vq-tool-star"
          variant="subtle"
          size="sm"
          color={favorite ? 'yellow' : 'gray'}
          // One name for both states, told apart by aria-pressed: "Add … to favorites" read
          // "Add Add Password to favorites" for a tool whose own name starts with a verb.
          aria-label={t('toolPanel.favoriteToggle', '{{toolName}} in favorites', { toolName: tool.name })}
          aria-pressed={favorite}
          onClick={() => toggleFavorite(id)}
        >
          <Star size={14} fill={favorite ? 'currentColor' : 'none'} />
        </ActionIcon>
      )}
      <Tooltip label={tooltip} position="left" openDelay={500} multiline w={260} withArrow>
        <a
          className="vq-tool-button"
          href={tool.link && !tool.link.startsWith('/') ? tool.link : toolPath(id)}
          target={tool.link ? '_blank' : undefined}
          rel={tool.link ? 'noopener noreferrer' : undefined}
          aria-disabled={unavailable ? true : undefined}
          onClick={onClick}
          onAuxClick={(event) => {
            if (unavailable) event.preventDefault();
          }}
        >
          <span className="vq-tool-icon" aria-hidden>
            {tool.icon}
          </span>
          <span className="vq-tool-text">
            <span className="vq-tool-name" ref={nameRef}>
              {tool.name}
            </span>
            {matchedText && <span className="vq-tool-match">{matchedText}</span>}
            {showDescription && <span className="vq-tool-description">{tool.description}</span>}
          </span>
          {tool.versionStatus === 'alpha' && (
            <Badge size="xs" color="orange" variant="light">
              {t('toolPanel.alpha', 'Alpha')}
            </Badge>
          )}
        </a>
      </Tooltip>
    </div>
  );
}
