// Read Aloud: a bar button and a small panel that reads the document from the current
// page, with speed and language, and a highlight over the spoken word's text.
import { ActionIcon, Button, Group, Paper, Select, Slider, Stack, Text } from '@mantine/core';
import { Volume2 } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useTranslation } from 'react-i18next';

import { useWorkbenchBar } from '../../services/workbench/WorkbenchBarProvider';
import type { ViewerDocument } from '../document/ViewerDocument';
import { setSpokenTarget, useSpokenTarget } from './highlightStore';
import { PageReader, type SynthesisLike, type UtteranceLike } from './reader';
import { pageSpeech } from './textOrder';
import { speechSynthesisOrNull, useSpeechVoices } from './useSpeechVoices';
import { supportedLanguages } from './voices';

const BUTTON_ID = 'viewer-read-aloud';

function defaultLanguage(languages: readonly string[]): string {
  const own = typeof navigator !== 'undefined' ? navigator.language : 'en-US';
  return languages.includes(own) ? own : 'en-US';
}

export function ReadAloud({
  document,
  currentPage,
  onGoToPage,
}: {
  document: ViewerDocument;
  currentPage: number;
  onGoToPage: (page: number) => void;
}) {
  const { t } = useTranslation();
  const voices = useSpeechVoices();
  const available = voices.length > 0;
  const languages = useMemo(() => supportedLanguages(voices), [voices]);
  const [open, setOpen] = useState(false);
  const [speaking, setSpeaking] = useState(false);
  const [rate, setRate] = useState(1);
  const [lang, setLang] = useState(() => defaultLanguage(languages));
  const { registerButtons, unregisterButtons, setAction } = useWorkbenchBar();
  const goTo = useRef(onGoToPage);
  goTo.current = onGoToPage;

  const reader = useMemo(() => {
    const synthesis = speechSynthesisOrNull();
    if (!synthesis) return null;
    return new PageReader({
      synthesis: synthesis as unknown as SynthesisLike,
      createUtterance: (text) => new SpeechSynthesisUtterance(text) as unknown as UtteranceLike,
      pageText: async (pageIndex) => pageSpeech(await document.text(pageIndex)),
      pageCount: () => document.pageCount,
      onPage: (pageIndex) => goTo.current(pageIndex + 1),
      onHighlight: setSpokenTarget,
      onStateChange: setSpeaking,
    });
  }, [document]);

  // Another file, leaving the workbench or the page going away always silences it.
  useEffect(() => {
    if (!reader) return;
    const stop = () => reader.stop();
    window.addEventListener('beforeunload', stop);
    return () => {
      window.removeEventListener('beforeunload', stop);
      stop();
    };
  }, [reader]);

  useEffect(() => {
    if (!available) {
      unregisterButtons([BUTTON_ID]);
      setAction(BUTTON_ID, null);
      return;
    }
    registerButtons([
      {
        id: BUTTON_ID,
        label: t('viewer.readAloud.title', 'Read Aloud'),
        icon: <Volume2 size={18} />,
        order: 57,
        active: open || speaking,
      },
    ]);
    setAction(BUTTON_ID, () => setOpen((value) => !value));
  }, [available, open, speaking, registerButtons, unregisterButtons, setAction, t]);
  useEffect(
    () => () => {
      unregisterButtons([BUTTON_ID]);
      setAction(BUTTON_ID, null);
    },
    [unregisterButtons, setAction],
  );

  if (!available || !open || !reader) return null;
  return (
    <Paper className="vq-read-aloud" shadow="md" p="sm" withBorder data-testid="read-aloud-panel">
      <Stack gap={8}>
        <Group justify="space-between">
          <Text fw={600} size="sm">
            {t('viewer.readAloud.title', 'Read Aloud')}
          </Text>
          <ActionIcon
            variant="subtle"
            size="sm"
            aria-label={t('viewer.readAloud.close', 'Close Read Aloud')}
            onClick={() => {
              reader.stop();
              setOpen(false);
            }}
          >
            ×
          </ActionIcon>
        </Group>
        <Button
          size="xs"
          onClick={() => (speaking ? reader.stop() : (reader.setRate(rate), reader.start(currentPage - 1)))}
        >
          {speaking
            ? t('viewer.readAloud.stop', 'Stop reading')
            : t('viewer.readAloud.start', 'Start reading')}
        </Button>
        <Text size="xs">{t('viewer.readAloud.speed', 'Speed')}</Text>
        <Slider
          min={0.5}
          max={2}
          step={0.1}
          value={rate}
          label={(value) => `${value.toFixed(1)}×`}
          aria-label={t('viewer.readAloud.speed', 'Speed')}
          onChange={setRate}
          onChangeEnd={(value) => reader.setRate(value)}
        />
        {languages.length > 1 && (
          <Select
            size="xs"
            label={t('viewer.readAloud.language', 'Language')}
            placeholder={t('viewer.readAloud.selectLanguage', 'Select language')}
            data={languages}
            value={lang}
            allowDeselect={false}
            comboboxProps={{ withinPortal: false }}
            onChange={(value) => {
              if (!value) return;
              setLang(value);
              reader.setLanguage(value);
            }}
            data-testid="read-aloud-language"
          />
        )}
      </Stack>
    </Paper>
  );
}

const MIN_WIDTH = 8;
const MIN_HEIGHT = 12;

/** The box over the text item being spoken on this page. */
export function ReadAloudHighlight({
  document,
  pageIndex,
  viewport,
}: {
  document: ViewerDocument;
  pageIndex: number;
  viewport: PageViewport;
}) {
  const target = useSpokenTarget();
  const [box, setBox] = useState<{ left: number; top: number; width: number; height: number } | null>(null);
  const onPage = target?.pageIndex === pageIndex ? target.itemIndex : null;
  useEffect(() => {
    if (onPage === null) {
      setBox(null);
      return;
    }
    let live = true;
    // A page whose text cannot be read (its document let go meanwhile) gets no highlight.
    void document.text(pageIndex).then(
      (items) => {
        const item = items[onPage];
        if (!live || !item) return;
        const [, , c = 0, d = 0, e = 0, f = 0] = item.transform;
        const height = item.height || Math.hypot(c, d);
        const [x1, y1, x2, y2] = viewport.convertToViewportRectangle([e, f, e + item.width, f + height]);
        const left = Math.min(x1!, x2!);
        const top = Math.min(y1!, y2!);
        setBox({
          left,
          top,
          width: Math.max(MIN_WIDTH, Math.abs(x2! - x1!)),
          height: Math.max(MIN_HEIGHT, Math.abs(y2! - y1!)),
        });
      },
      () => live && setBox(null),
    );
    return () => {
      live = false;
    };
  }, [document, pageIndex, onPage, viewport]);
  if (!box) return null;
  return <div className="vq-read-aloud-mark" data-testid="read-aloud-mark" style={box} aria-hidden />;
}
