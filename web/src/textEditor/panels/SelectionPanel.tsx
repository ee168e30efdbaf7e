import { Button, ColorInput, Group, Menu, NumberInput, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { DuplicateRunCommand } from '../commands/duplicateRun';
import {
  alignRuns,
  changeRunsCase,
  deleteRuns,
  distributeRuns,
  selectedRuns,
  setRunsColour,
  setRunsSize,
  toggleLock,
  type AlignMode,
  type CaseMode,
} from '../commands/selectionActions';
import type { Command } from '../commands/command';
import { editorStore } from '../store/storeInstance';
import { useEditorSelection, useEditorState } from '../store/useEditorState';

const hex = (value: number) => Math.round(value).toString(16).padStart(2, '0');

function parseHex(value: string): { r: number; g: number; b: number } | null {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(value.trim());
  if (!match) return null;
  return { r: parseInt(match[1]!, 16), g: parseInt(match[2]!, 16), b: parseInt(match[3]!, 16) };
}

function run(command: Command | null): void {
  if (command) editorStore().dispatch(command);
}

/** What the selection's runs share: size and colour when equal for all, else none ("mixed"). */
function shared<T>(values: T[], key: (value: T) => string): T | null {
  const first = values[0];
  return first !== undefined && values.every((value) => key(value) === key(first)) ? first : null;
}

/** Style and arrangement of the selected runs. */
export function SelectionPanel() {
  const { t } = useTranslation();
  const state = useEditorState();
  const selection = useEditorSelection();
  const runs = selectedRuns(state.pages, selection);
  if (runs.length === 0)
    return (
      <Text size="xs" c="dimmed">
        {t('pdfTextEditor.selected.none', 'Click text on the page to edit it; Shift-click to select more.')}
      </Text>
    );
  const size = shared(runs, (r) => r.fontSize.toFixed(2))?.fontSize;
  const fill = shared(runs, (r) => `${r.fill.r},${r.fill.g},${r.fill.b}`)?.fill;
  const allLocked = runs.every((r) => r.locked);
  const align = (mode: AlignMode) => run(alignRuns(runs, mode));
  const recase = (mode: CaseMode) => {
    const context = editorStore().planContext();
    if (context) run(changeRunsCase(context, runs, mode));
  };
  return (
    <Stack gap={6} data-testid="text-editor-selection">
      <Text size="xs" fw={600}>
        {t('pdfTextEditor.selected.count', '{{count}} selected', { count: runs.length })}
      </Text>
      <NumberInput
        size="xs"
        label={t('pdfTextEditor.selected.size', 'Font size')}
        placeholder={t('pdfTextEditor.selected.mixed', 'Mixed')}
        value={size === undefined ? '' : Math.round(size * 100) / 100}
        min={1}
        max={400}
        step={1}
        onBlur={(event) => {
          const next = Number(event.currentTarget.value);
          if (Number.isFinite(next) && next > 0 && next !== size) run(setRunsSize(runs, next));
        }}
      />
      <ColorInput
        size="xs"
        label={t('pdfTextEditor.selected.colour', 'Colour')}
        placeholder={t('pdfTextEditor.selected.mixed', 'Mixed')}
        value={fill ? `#${hex(fill.r)}${hex(fill.g)}${hex(fill.b)}` : ''}
        onChangeEnd={(value) => {
          const colour = parseHex(value);
          if (colour) run(setRunsColour(runs, colour));
        }}
      />
      <Group gap={4}>
        <Button
          size="compact-xs"
          variant="default"
          onClick={() => {
            const store = editorStore();
            const context = store.planContext();
            const first = runs[0];
            if (!context || !first) return;
            const command = new DuplicateRunCommand(context, first.pageIndex, first.id);
            if (store.dispatch(command) && command.newRunId) store.selection.selectOne(command.newRunId);
          }}
        >
          {t('pdfTextEditor.selected.duplicate', 'Duplicate')}
        </Button>
        <Button size="compact-xs" variant="default" onClick={() => run(toggleLock(runs))}>
          {allLocked
            ? t('pdfTextEditor.selected.unlock', 'Unlock')
            : t('pdfTextEditor.selected.lock', 'Lock')}
        </Button>
        <Button size="compact-xs" color="red" variant="light" onClick={() => run(deleteRuns(runs))}>
          {t('pdfTextEditor.selected.delete', 'Delete')}
        </Button>
      </Group>
      <Group gap={4}>
        <Menu position="bottom-start">
          <Menu.Target>
            <Button size="compact-xs" variant="default">
              {t('pdfTextEditor.arrange.title', 'Arrange')}
            </Button>
          </Menu.Target>
          <Menu.Dropdown>
            <Menu.Item onClick={() => align('left')}>
              {t('pdfTextEditor.arrange.left', 'Align left')}
            </Menu.Item>
            <Menu.Item onClick={() => align('center-h')}>
              {t('pdfTextEditor.arrange.centre', 'Align centres')}
            </Menu.Item>
            <Menu.Item onClick={() => align('right')}>
              {t('pdfTextEditor.arrange.right', 'Align right')}
            </Menu.Item>
            <Menu.Item onClick={() => align('top')}>{t('pdfTextEditor.arrange.top', 'Align top')}</Menu.Item>
            <Menu.Item onClick={() => align('middle-v')}>
              {t('pdfTextEditor.arrange.middle', 'Align middles')}
            </Menu.Item>
            <Menu.Item onClick={() => align('bottom')}>
              {t('pdfTextEditor.arrange.bottom', 'Align bottom')}
            </Menu.Item>
            <Menu.Divider />
            <Menu.Item onClick={() => run(distributeRuns(runs, 'horizontal'))}>
              {t('pdfTextEditor.arrange.distributeH', 'Distribute horizontally')}
            </Menu.Item>
            <Menu.Item onClick={() => run(distributeRuns(runs, 'vertical'))}>
              {t('pdfTextEditor.arrange.distributeV', 'Distribute vertically')}
            </Menu.Item>
          </Menu.Dropdown>
        </Menu>
        <Menu position="bottom-start">
          <Menu.Target>
            <Button size="compact-xs" variant="default">
              {t('pdfTextEditor.case.title', 'Change case')}
            </Button>
          </Menu.Target>
          <Menu.Dropdown>
            <Menu.Item onClick={() => recase('upper')}>
              {t('pdfTextEditor.case.upper', 'UPPER CASE')}
            </Menu.Item>
            <Menu.Item onClick={() => recase('lower')}>
              {t('pdfTextEditor.case.lower', 'lower case')}
            </Menu.Item>
            <Menu.Item onClick={() => recase('title')}>
              {t('pdfTextEditor.case.titleCase', 'Title Case')}
            </Menu.Item>
            <Menu.Item onClick={() => recase('sentence')}>
              {t('pdfTextEditor.case.sentence', 'Sentence case')}
            </Menu.Item>
          </Menu.Dropdown>
        </Menu>
      </Group>
    </Stack>
  );
}
