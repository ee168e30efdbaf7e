import { Button, Group, Menu, Stack, Text, Tooltip } from '@mantine/core';
import { memo } from 'react';
import { useTranslation } from 'react-i18next';

import { DuplicateRunCommand } from '../commands/duplicateRun';
import { canToggleItalic, isItalicFont, toggleItalic } from '../commands/italicToggle';
import { MergeRunsCommand } from '../commands/mergeRuns';
import { selectedImages, selectedShapes } from '../commands/objectActions';
import {
  changeRunsCase,
  selectedRuns,
  setRunsColour,
  setRunsSize,
  type CaseMode,
} from '../commands/selectionActions';
import { UngroupParagraphCommand } from '../commands/ungroupParagraph';
import type { ImageSnapshot, PageSummary, RunSnapshot, ShapeSnapshot } from '../model/snapshot';
import type { SelectionState } from '../store/selection';
import { editorStore } from '../store/storeInstance';
import { useEditorSelection } from '../store/useEditorState';
import { ArrangeMenu } from './ArrangeMenu';
import { dispatchCommand, withContext } from './dispatchCommand';
import { FontFamilyPicker } from './FontFamilyPicker';
import { FontNote } from './FontNote';
import { TypedNumberField } from './TypedNumberField';
import { HexColourField } from './HexColourField';
import { ImageActions } from './ImageActions';
import { listedFamilies, useDeviceListing } from './listedDeviceFonts';
import { OutlineControl } from './OutlineControl';
import { usePanelPages } from './panelPages';
import type { PlacedObject } from './placement';
import { PositionSize } from './PositionSize';
import { DeleteButton, LockButton } from './SelectionButtons';
import { colourHex, shared } from './styleValues';

const groupShortcut = () =>
  typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform) ? '⌘M' : 'Ctrl+M';

/** What the selection holds, in a few words. */
function useCountLabel(runs: RunSnapshot[], images: ImageSnapshot[], shapes: ShapeSnapshot[]): string {
  const { t } = useTranslation();
  const kinds = [runs, images, shapes].filter((list) => list.length > 0).length;
  if (kinds > 1)
    return t('pdfTextEditor.selected.objects', '{{count}} objects', {
      count: runs.length + images.length + shapes.length,
    });
  if (shapes.length > 0)
    return shapes.length === 1
      ? t('pdfTextEditor.selected.shape', 'Shape')
      : t('pdfTextEditor.selected.shapes', '{{count}} shapes', { count: shapes.length });
  if (images.length > 0)
    return images.length === 1
      ? t('pdfTextEditor.selected.image', 'Image')
      : t('pdfTextEditor.selected.images', '{{count}} images', { count: images.length });
  return runs.length === 1
    ? t('pdfTextEditor.selected.text', 'Text')
    : t('pdfTextEditor.selected.texts', 'Text · {{count}} boxes', { count: runs.length });
}

function mergeSelected(runs: RunSnapshot[]): void {
  const page = runs[0]?.pageIndex;
  const onPage = runs.filter((run) => run.pageIndex === page && !run.locked);
  if (page === undefined || onPage.length < 2) return;
  dispatchCommand(
    new MergeRunsCommand(
      page,
      onPage.map((run) => run.id),
    ),
  );
}

/** Turns the selected runs italic or upright, where their family has the other variant. */
function ItalicToggle({ runs }: { runs: RunSnapshot[] }) {
  const { t } = useTranslation();
  const families = listedFamilies(useDeviceListing());
  const available = canToggleItalic(runs, families);
  const italic = runs.length > 0 && runs.every((run) => isItalicFont(run.fontId));
  const toggle = async () => {
    const context = editorStore().planContext();
    if (context) dispatchCommand(await toggleItalic(context, runs, families));
  };
  return (
    <Stack gap={2}>
      <Button
        size="compact-xs"
        variant={italic ? 'filled' : 'default'}
        fs="italic"
        disabled={!available}
        aria-pressed={italic}
        onClick={() => void toggle()}
        data-testid="text-editor-italic"
      >
        {t('pdfTextEditor.style.italic', 'Italic')}
      </Button>
      {!available && (
        <Text size="xs" c="dimmed">
          {t(
            'pdfTextEditor.style.noItalic',
            'This font has no italic version. Load your device fonts or pick another font family.',
          )}
        </Text>
      )}
    </Stack>
  );
}

/** Font size and colour, family, outline and case of the selected runs. */
export function TextStyle({ runs }: { runs: RunSnapshot[] }) {
  const { t } = useTranslation();
  const size = shared(runs, (r) => r.fontSize.toFixed(2))?.fontSize;
  const fill = shared(runs, (r) => colourHex(r.fill))?.fill;
  const shown = size === undefined ? undefined : Math.round(size * 10) / 10;
  const recase = (mode: CaseMode) => withContext((context) => changeRunsCase(context, runs, mode));
  return (
    <>
      <FontFamilyPicker runs={runs} />
      <FontNote run={runs[0]} />
      <TypedNumberField
        label={t('pdfTextEditor.selected.size', 'Font size')}
        placeholder={t('pdfTextEditor.selected.mixed', 'Mixed')}
        value={shown}
        min={4}
        max={144}
        step={1}
        decimalScale={1}
        onValue={(next) => dispatchCommand(setRunsSize(runs, next))}
      />
      <HexColourField
        label={t('pdfTextEditor.selected.colour', 'Color')}
        placeholder={t('pdfTextEditor.selected.mixed', 'Mixed')}
        value={fill ? colourHex(fill) : ''}
        onColour={(colour) => dispatchCommand(setRunsColour(runs, colour))}
      />
      <OutlineControl runs={runs} />
      <ItalicToggle runs={runs} />
      <Menu position="bottom-start">
        <Menu.Target>
          <Button size="compact-xs" variant="default">
            {t('pdfTextEditor.case.title', 'Change case')}
          </Button>
        </Menu.Target>
        <Menu.Dropdown>
          <Menu.Item onClick={() => recase('upper')}>
            {t('pdfTextEditor.case.upperCase', 'UPPERCASE')}
          </Menu.Item>
          <Menu.Item onClick={() => recase('lower')}>
            {t('pdfTextEditor.case.lowerCase', 'lowercase')}
          </Menu.Item>
          <Menu.Item onClick={() => recase('title')}>
            {t('pdfTextEditor.case.titleCase', 'Title Case')}
          </Menu.Item>
          <Menu.Item onClick={() => recase('sentence')}>
            {t('pdfTextEditor.case.sentence', 'Sentence case')}
          </Menu.Item>
        </Menu.Dropdown>
      </Menu>
    </>
  );
}

/** Merging runs into a paragraph, and splitting one into lines. */
function ParagraphButtons({ runs }: { runs: RunSnapshot[] }) {
  const { t } = useTranslation();
  const canGroup = runs.length >= 2;
  const only = runs.length === 1 ? runs[0] : undefined;
  const canUngroup = only !== undefined && (only.paragraphLineCount ?? 1) > 1;
  return (
    <Group gap={4}>
      <Tooltip
        label={
          canGroup
            ? t(
                'pdfTextEditor.paragraph.groupHint',
                'Group selected runs into one paragraph ({{shortcut}})',
                {
                  shortcut: groupShortcut(),
                },
              )
            : t('pdfTextEditor.paragraph.needTwo', 'Select 2+ runs to merge')
        }
      >
        <Button size="compact-xs" variant="default" disabled={!canGroup} onClick={() => mergeSelected(runs)}>
          {t('pdfTextEditor.paragraph.group', 'Group')}
        </Button>
      </Tooltip>
      <Tooltip label={t('pdfTextEditor.paragraph.ungroupHint', 'Split this paragraph into one run per line')}>
        <Button
          size="compact-xs"
          variant="default"
          disabled={!canUngroup}
          onClick={() => only && dispatchCommand(new UngroupParagraphCommand(only.pageIndex, only.id))}
        >
          {t('pdfTextEditor.paragraph.ungroup', 'Ungroup')}
        </Button>
      </Tooltip>
    </Group>
  );
}

/** The selection when it is one object, which the position and size fields then show. */
function onlyObject(
  runs: RunSnapshot[],
  images: ImageSnapshot[],
  shapes: ShapeSnapshot[],
): PlacedObject | null {
  if (runs.length + images.length + shapes.length !== 1) return null;
  if (runs[0]) return { kind: 'run', object: runs[0] };
  if (images[0]) return { kind: 'image', object: images[0] };
  return shapes[0] ? { kind: 'shape', object: shapes[0] } : null;
}

/**
 * Style and arrangement of the selected runs, images and shapes; while a run is typed into,
 * the fields follow once the keystroke's frame is drawn.
 */
export function SelectionPanel() {
  const pages = usePanelPages();
  const selection = useEditorSelection();
  return <SelectionBody pages={pages} selection={selection} />;
}

const SelectionBody = memo(function SelectionBody({
  pages,
  selection,
}: {
  pages: readonly PageSummary[];
  selection: SelectionState;
}) {
  const { t } = useTranslation();
  const runs = selectedRuns(pages, selection);
  const images = selectedImages(pages, selection);
  const shapes = selectedShapes(pages, selection);
  const label = useCountLabel(runs, images, shapes);
  const placed = onlyObject(runs, images, shapes);
  if (runs.length + images.length + shapes.length === 0)
    return (
      <Stack gap={2}>
        <Text size="xs" fw={600}>
          {t('pdfTextEditor.selected.nothing', 'Nothing selected')}
        </Text>
        <Text size="xs" c="dimmed">
          {t(
            'pdfTextEditor.selected.emptyHint',
            'Click any text, image or shape on the page to edit it here.',
          )}
        </Text>
      </Stack>
    );
  return (
    <Stack gap={6} data-testid="text-editor-selection">
      <Text size="xs" fw={600} data-testid="text-editor-selection-count">
        {label}
      </Text>
      {runs.length > 0 && <TextStyle runs={runs} />}
      {runs.length > 0 && <ParagraphButtons runs={runs} />}
      {placed && <PositionSize placed={placed} />}
      {images.length > 0 && <ImageActions images={images} />}
      <Group gap={4}>
        {runs.length > 0 && (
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
        )}
        <LockButton runs={runs} images={images} size="compact-xs" />
        <DeleteButton size="compact-xs" />
        <ArrangeMenu runs={runs} images={images} />
      </Group>
    </Stack>
  );
});
