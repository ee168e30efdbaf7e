import { ActionIcon, Button, Group, Paper, Text, Title } from '@mantine/core';
import { X } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';

import { SHORTCUT_PRIORITY } from '../../services/keyboard/priorities';
import { useShortcut } from '../../services/keyboard/useShortcut';
import type { TourStep } from './toolsTour';
import { placePopover, tourMoveForKey, type TourMove } from './tourNavigation';

interface Props {
  step: TourStep;
  index: number;
  total: number;
  busy: boolean;
  onMove: (move: TourMove) => void;
}

type Box = { top: number; left: number; width: number; height: number };

const PADDING = 6;

// The tour's own card is a dialog too; it never highlights itself.
const outsideTour = (selector: string) =>
  [...document.querySelectorAll(selector)].find((element) => !element.closest('.vq-tour')) ?? null;

function findTarget(step: TourStep): Element | null {
  return outsideTour(`[data-tour="${step.target}"]`) ?? (step.fallback ? outsideTour(step.fallback) : null);
}

const sameBox = (a: Box | null, b: Box | null) =>
  a === b ||
  (a !== null &&
    b !== null &&
    a.top === b.top &&
    a.left === b.left &&
    a.width === b.width &&
    a.height === b.height);

/** Follows the step's element as the page moves under it: once per frame, no layout writes. */
function useTargetBox(step: TourStep): Box | null {
  const [box, setBox] = useState<Box | null>(null);
  useEffect(() => {
    let frame = 0;
    let scrolled: Element | null = null;
    const follow = () => {
      const target = findTarget(step);
      if (target && target !== scrolled) {
        scrolled = target;
        target.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
      }
      const rect = target?.getBoundingClientRect();
      const next =
        rect && rect.width > 0 && rect.height > 0
          ? { top: rect.top, left: rect.left, width: rect.width, height: rect.height }
          : null;
      setBox((current) => (sameBox(current, next) ? current : next));
      frame = requestAnimationFrame(follow);
    };
    follow();
    return () => cancelAnimationFrame(frame);
  }, [step]);
  return box;
}

/** The highlight over the step's element, the dimmed rest of the window and the step's card. */
export function TourOverlay({ step, index, total, busy, onMove }: Props) {
  const { t } = useTranslation();
  const box = useTargetBox(step);
  const card = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState({ top: 0, left: 0 });
  const last = index === total - 1;

  useLayoutEffect(() => {
    const size = card.current?.getBoundingClientRect() ?? { width: 320, height: 180 };
    const padded = box && {
      top: box.top - PADDING,
      left: box.left - PADDING,
      width: box.width + 2 * PADDING,
      height: box.height + 2 * PADDING,
    };
    const next = placePopover(padded, size, { width: window.innerWidth, height: window.innerHeight });
    setPlace((current) => (current.top === next.top && current.left === next.left ? current : next));
  }, [box, step]);

  const move = useRef(onMove);
  move.current = onMove;
  const isBusy = useRef(busy);
  isBusy.current = busy;
  // The tour speaks first, so a dialog under it does not also close on Escape.
  useShortcut({
    id: 'tour',
    scope: 'before-focus',
    priority: SHORTCUT_PRIORITY.tour,
    whileTyping: true,
    inDialog: true,
    keyTest: (event) => tourMoveForKey(event.key, document.documentElement.dir === 'rtl') !== null,
    perform: (event) => {
      const wanted = tourMoveForKey(event.key, document.documentElement.dir === 'rtl');
      event.preventDefault();
      if (wanted && (wanted === 'close' || !isBusy.current)) move.current(wanted);
    },
  });

  return createPortal(
    <div className="vq-tour" data-testid="tour" data-tour-step={index} data-busy={busy || undefined}>
      <div
        className="vq-tour-backdrop"
        data-dimmed={box ? undefined : 'whole'}
        onClick={() => {
          if (!busy) onMove('next');
        }}
      />
      {box && (
        <div
          className="vq-tour-spotlight"
          style={{
            top: box.top - PADDING,
            left: box.left - PADDING,
            width: box.width + 2 * PADDING,
            height: box.height + 2 * PADDING,
          }}
        />
      )}
      <Paper
        ref={card}
        className="vq-tour-card"
        role="dialog"
        aria-modal="false"
        aria-labelledby="vq-tour-title"
        shadow="lg"
        radius="md"
        p="md"
        style={{ top: place.top, left: place.left }}
      >
        <Group justify="space-between" wrap="nowrap" align="flex-start" mb="xs">
          <Title order={4} size="h5" id="vq-tour-title">
            {step.title()}
          </Title>
          <ActionIcon
            variant="subtle"
            color="gray"
            aria-label={t('onboarding.close', 'Close tour')}
            onClick={() => onMove('close')}
          >
            <X size={16} />
          </ActionIcon>
        </Group>
        <Text size="sm">{step.body()}</Text>
        <Group justify="space-between" mt="md" wrap="nowrap">
          <Text size="xs" c="dimmed">
            {t('onboarding.stepOf', '{{current}} of {{total}}', { current: index + 1, total })}
          </Text>
          <Group gap="xs" wrap="nowrap">
            {index > 0 && (
              <Button size="xs" variant="default" onClick={() => onMove('back')} disabled={busy}>
                {t('onboarding.back', 'Back')}
              </Button>
            )}
            <Button size="xs" onClick={() => onMove('next')} loading={busy} data-testid="tour-next">
              {last ? t('onboarding.finish', 'Finish') : t('onboarding.next', 'Next')}
            </Button>
          </Group>
        </Group>
      </Paper>
    </div>,
    document.body,
  );
}
