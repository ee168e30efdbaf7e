import { Badge, Button, Group, Kbd, Stack, Text, TextInput } from '@mantine/core';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { isChoosable } from '../picker/toolSections';
import { useToolRegistry } from '../services/toolRegistry/toolRegistryContext';
import type { ToolId } from '../services/toolRegistry/toolIds';
import type { ToolRegistryEntry } from '../services/toolRegistry/types';
import { captureBinding, sameBinding, type HotkeyBinding } from './binding';
import { useHotkeys } from './HotkeyProvider';
import { toolUsingBinding } from './hotkeyStore';
import { registerShortcut } from '../services/keyboard/keyDispatcher';
import { SHORTCUT_PRIORITY } from '../services/keyboard/priorities';

function Combination({ parts }: { parts: string[] }) {
  return (
    <Group gap={4} wrap="nowrap">
      {parts.map((part, index) => (
        <Kbd key={index}>{part}</Kbd>
      ))}
    </Group>
  );
}

interface RowProps {
  id: ToolId;
  tool: ToolRegistryEntry;
  recording: boolean;
  onRecord: (id: ToolId, on: boolean) => void;
}

function ShortcutRow({ id, tool, recording, onRecord }: RowProps) {
  const { t } = useTranslation();
  const hotkeys = useHotkeys();
  const { getToolById } = useToolRegistry();
  const row = useRef<HTMLDivElement>(null);
  const [message, setMessage] = useState<string | null>(null);
  const binding = hotkeys.hotkeys[id];
  const fallback = hotkeys.defaults[id];
  const isDefault = binding && fallback ? sameBinding(binding, fallback) : !binding && !fallback;
  const live = useRef(hotkeys);
  live.current = hotkeys;

  useEffect(() => {
    if (!recording) return;
    const { pauseHotkeys, resumeHotkeys } = live.current;
    pauseHotkeys();
    const stop = () => onRecord(id, false);
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      if (event.code === 'Escape' || event.key === 'Escape') {
        setMessage(null);
        stop();
        return;
      }
      const captured = captureBinding(event);
      if (captured.kind === 'modifierOnly') return;
      if (captured.kind === 'needsModifier') {
        setMessage(
          live.current.apple
            ? t(
                'settings.hotkeys.errorModifierMac',
                'Include ⌘ (Command), ⌥ (Option), or another modifier in your shortcut.',
              )
            : t('settings.hotkeys.errorModifier', 'Include Ctrl, Alt, or another modifier in your shortcut.'),
        );
        return;
      }
      const taken = toolUsingBinding(live.current.hotkeys, captured.binding, id);
      if (taken) {
        setMessage(
          t('settings.hotkeys.errorConflict', 'Shortcut already used by {{tool}}.', {
            tool: getToolById(taken)?.name ?? taken,
          }),
        );
        return;
      }
      live.current.updateHotkey(id, captured.binding);
      setMessage(null);
      stop();
    };
    const onPointerDown = (event: PointerEvent) => {
      if (!row.current?.contains(event.target as Node)) stop();
    };
    const onFocusIn = (event: FocusEvent) => {
      if (!row.current?.contains(event.target as Node)) stop();
    };
    // While recording, every key is the new binding: nothing else hears it, not even in the settings dialog.
    const removeKeys = registerShortcut({
      id: 'shortcut-recording',
      scope: 'before-focus',
      priority: SHORTCUT_PRIORITY.shortcutRecording,
      whileTyping: true,
      inDialog: true,
      keyTest: () => true,
      perform: onKeyDown,
    });
    window.addEventListener('pointerdown', onPointerDown, true);
    window.addEventListener('focusin', onFocusIn, true);
    window.addEventListener('blur', stop);
    return () => {
      removeKeys();
      window.removeEventListener('pointerdown', onPointerDown, true);
      window.removeEventListener('focusin', onFocusIn, true);
      window.removeEventListener('blur', stop);
      resumeHotkeys();
    };
  }, [recording, id, onRecord, getToolById, t]);

  const display = (value: HotkeyBinding | undefined) => (value ? hotkeys.getDisplayParts(value) : null);
  const current = display(binding);
  const defaultParts = display(fallback);

  return (
    <div ref={row} className="vq-shortcut-row" data-tool-id={id} id={`setting-hotkeys-${id}`}>
      <Group justify="space-between" wrap="nowrap" gap="sm">
        <Stack gap={2} style={{ minWidth: 0 }}>
          <Group gap="xs">
            <Text fw={500}>{tool.name}</Text>
            {!isDefault && (
              <Badge size="xs" variant="light">
                {t('settings.hotkeys.custom', 'Custom')}
              </Badge>
            )}
          </Group>
          <Text size="xs" c="dimmed">
            {defaultParts
              ? t('settings.hotkeys.default', 'Default: {{shortcut}}', { shortcut: defaultParts.join(' + ') })
              : t('settings.hotkeys.notAssigned', 'Not assigned')}
          </Text>
        </Stack>
        <Group gap="xs" wrap="nowrap">
          {recording ? (
            <Text size="sm" c="blue" aria-live="polite">
              {t('settings.hotkeys.recording', 'Press keys… (Esc to cancel)')}
            </Text>
          ) : current ? (
            <Combination parts={current} />
          ) : (
            <Text size="sm" c="dimmed">
              {t('settings.hotkeys.noShortcut', 'No shortcut set')}
            </Text>
          )}
          <Button size="compact-sm" variant="light" onClick={() => onRecord(id, !recording)}>
            {t('settings.hotkeys.change', 'Change shortcut')}
          </Button>
          <Button
            size="compact-sm"
            variant="subtle"
            disabled={isDefault}
            onClick={() => {
              hotkeys.resetHotkey(id);
              setMessage(null);
            }}
          >
            {t('settings.hotkeys.reset', 'Reset')}
          </Button>
        </Group>
      </Group>
      {message && (
        <Text size="xs" c="red" role="alert">
          {message}
        </Text>
      )}
    </div>
  );
}

/** The settings block that lists every tool's shortcut and records new ones. */
export default function ShortcutsBlock() {
  const { t } = useTranslation();
  const { toolRegistry } = useToolRegistry();
  const [filter, setFilter] = useState('');
  const [recordingId, setRecordingId] = useState<ToolId | null>(null);
  const onRecord = useCallback(
    (id: ToolId, on: boolean) => setRecordingId((current) => (on ? id : current === id ? null : current)),
    [],
  );

  const tools = useMemo(() => {
    const needle = filter.trim().toLowerCase();
    return (Object.entries(toolRegistry) as Array<[ToolId, ToolRegistryEntry | undefined]>).flatMap(
      ([id, tool]) => {
        if (!tool || tool.hiddenFromToolList || !isChoosable(id, tool)) return [];
        const text = `${tool.name}\n${tool.description}\n${id}`.toLowerCase();
        return !needle || text.includes(needle) ? [{ id, tool }] : [];
      },
    );
  }, [toolRegistry, filter]);

  return (
    <Stack gap="sm">
      <TextInput
        placeholder={t('settings.hotkeys.search', 'Search tools')}
        aria-label={t('settings.hotkeys.search', 'Search tools')}
        value={filter}
        onChange={(event) => setFilter(event.currentTarget.value)}
      />
      {tools.map(({ id, tool }) => (
        <ShortcutRow key={id} id={id} tool={tool} recording={recordingId === id} onRecord={onRecord} />
      ))}
    </Stack>
  );
}
