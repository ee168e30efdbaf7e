import { Button, Menu } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ZOrderMode } from '../commands/changeZOrder';
import { changeZOrder } from '../commands/objectActions';
import {
  alignSelection,
  distributeItems,
  imageItem,
  runItem,
  type AlignMode,
} from '../commands/selectionActions';
import type { ImageSnapshot, RunSnapshot } from '../model/snapshot';
import { dispatchCommand } from './dispatchCommand';
import { currentSelectedObjects } from './selectedObjects';

/** Stacking order, alignment and distribution of the selected runs and images. */
export function ArrangeMenu({ runs, images }: { runs: RunSnapshot[]; images: ImageSnapshot[] }) {
  const { t } = useTranslation();
  const count = runs.length + images.length;
  const oneParagraph = runs.length === 1 && images.length === 0 && (runs[0]?.paragraphSlotCount ?? 0) >= 2;
  // The props may be a keystroke old (bars draw again only when the selection changes):
  // the commands take the objects as they stand.
  const order = (mode: ZOrderMode) => {
    const now = currentSelectedObjects();
    dispatchCommand(changeZOrder(now.runs, now.images, mode));
  };
  const align = (mode: AlignMode) => {
    const now = currentSelectedObjects();
    dispatchCommand(alignSelection(now.runs, now.images, mode));
  };
  const distribute = (axis: 'horizontal' | 'vertical') => {
    const now = currentSelectedObjects();
    dispatchCommand(distributeItems([...now.runs.map(runItem), ...now.images.map(imageItem)], axis));
  };
  const alignItem = (mode: AlignMode, label: string, lines: boolean) => (
    <Menu.Item key={mode} disabled={count < 2 && !(lines && oneParagraph)} onClick={() => align(mode)}>
      {label}
    </Menu.Item>
  );
  return (
    <Menu position="bottom-start">
      <Menu.Target>
        <Button size="compact-xs" variant="default" disabled={count === 0}>
          {t('pdfTextEditor.arrange.title', 'Arrange')}
        </Button>
      </Menu.Target>
      <Menu.Dropdown>
        <Menu.Label>{t('pdfTextEditor.arrange.order', 'Order')}</Menu.Label>
        <Menu.Item onClick={() => order('to-front')}>
          {t('pdfTextEditor.arrange.toFront', 'Bring to front')}
        </Menu.Item>
        <Menu.Item onClick={() => order('forward')}>
          {t('pdfTextEditor.arrange.forward', 'Bring forward')}
        </Menu.Item>
        <Menu.Item onClick={() => order('backward')}>
          {t('pdfTextEditor.arrange.backward', 'Send backward')}
        </Menu.Item>
        <Menu.Item onClick={() => order('to-back')}>
          {t('pdfTextEditor.arrange.toBack', 'Send to back')}
        </Menu.Item>
        <Menu.Divider />
        <Menu.Label>{t('pdfTextEditor.arrange.align', 'Align · needs 2+ objects')}</Menu.Label>
        {alignItem('left', t('pdfTextEditor.arrange.left', 'Align left'), true)}
        {alignItem('center-h', t('pdfTextEditor.arrange.centre', 'Align centers'), true)}
        {alignItem('right', t('pdfTextEditor.arrange.right', 'Align right'), true)}
        {alignItem('top', t('pdfTextEditor.arrange.top', 'Align top'), false)}
        {alignItem('middle-v', t('pdfTextEditor.arrange.middle', 'Align middles'), false)}
        {alignItem('bottom', t('pdfTextEditor.arrange.bottom', 'Align bottom'), false)}
        <Menu.Divider />
        <Menu.Label>{t('pdfTextEditor.arrange.distribute', 'Distribute · needs 3+ objects')}</Menu.Label>
        <Menu.Item disabled={count < 3} onClick={() => distribute('horizontal')}>
          {t('pdfTextEditor.arrange.distributeH', 'Distribute horizontally')}
        </Menu.Item>
        <Menu.Item disabled={count < 3} onClick={() => distribute('vertical')}>
          {t('pdfTextEditor.arrange.distributeV', 'Distribute vertically')}
        </Menu.Item>
      </Menu.Dropdown>
    </Menu>
  );
}
