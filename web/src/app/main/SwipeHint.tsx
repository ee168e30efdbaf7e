import { Text } from '@mantine/core';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { NarrowView } from './narrowView';

const SEEN_KEY = 'tarnwell.mobileSwipeHintSeen';
const SHOW_MS = 8_000;

function alreadySeen(): boolean {
  try {
    return window.localStorage.getItem(SEEN_KEY) === 'true';
  } catch {
    return true;
  }
}

function markSeen(): void {
  try {
    window.localStorage.setItem(SEEN_KEY, 'true');
  } catch {
    // Blocked storage already counts as seen.
  }
}

const isTouch = () =>
  typeof window.matchMedia === 'function' && window.matchMedia('(pointer: coarse)').matches;

/** Tells touch users once that the two views can be swiped. */
export function SwipeHint({ view }: { view: NarrowView }) {
  const { t } = useTranslation();
  const [visible, setVisible] = useState(() => isTouch() && !alreadySeen());
  const firstView = useRef(view);

  useEffect(() => {
    if (!visible) return;
    const timer = window.setTimeout(() => {
      markSeen();
      setVisible(false);
    }, SHOW_MS);
    return () => window.clearTimeout(timer);
  }, [visible]);

  useEffect(() => {
    if (visible && view !== firstView.current) {
      markSeen();
      setVisible(false);
    }
  }, [view, visible]);

  return visible ? (
    <Text className="vq-swipe-hint" size="sm">
      {t('home.mobile.swipeHint', 'Swipe left or right to switch views')}
    </Text>
  ) : null;
}
