// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { NEXT_PAGE_PAUSE_MS, PageReader, RESTART_PAUSE_MS, type UtteranceLike } from './reader';
import { pageSpeech, wordAt, type PositionedItem } from './textOrder';
import { supportedLanguages, voiceFor, type VoiceLike } from './voices';

const voice = (lang: string, name = lang): VoiceLike => ({ lang, name });

describe('voices', () => {
  it('offers the voices languages, their primary tags and English always', () => {
    expect(supportedLanguages([voice('de-DE'), voice('en-US')])).toEqual([
      'de',
      'de-DE',
      'en',
      'en-GB',
      'en-US',
    ]);
    expect(supportedLanguages([])).toEqual(['en', 'en-GB', 'en-US']);
  });

  it.each([
    [['de-DE', 'de-AT', 'en-GB'], 'de-AT', 'de-AT'],
    [['de-DE', 'en-GB'], 'de-CH', 'de-DE'],
    [['en-GB'], 'de', 'en-GB'],
    [['fr-FR', 'en_US'], 'ja', 'en_US'],
    [['fr-FR'], 'ja', 'fr-FR'],
    [[], 'en', null],
  ])('with %j, %s is read by %s', (langs, wanted, expected) => {
    expect(
      voiceFor(
        langs.map((lang) => voice(lang)),
        wanted,
      )?.lang ?? null,
    ).toBe(expected);
  });
});

const item = (str: string, x: number, y: number, width = str.length * 6): PositionedItem => ({
  str,
  transform: [12, 0, 0, 12, x, y],
  width,
});

describe('text order', () => {
  it('reads top to bottom, left to right, joining close pieces of a line', () => {
    const items = [
      item('world', 100, 700),
      item('second', 10, 680),
      item('Hel', 10, 702),
      item('lo', 28, 698, 12),
      item('   ', 200, 700),
    ];
    const speech = pageSpeech(items);
    expect(speech.text).toBe('Hello world second');
    expect(speech.words.map((word) => [word.text, word.itemIndex])).toEqual([
      ['Hello', 2],
      ['world', 0],
      ['second', 1],
    ]);
    expect(wordAt(speech.words, 8)?.text).toBe('world');
    expect(wordAt(speech.words, 0)?.text).toBe('Hello');
  });
});

class FakeSynthesis {
  spoken: UtteranceLike[] = [];
  cancels = 0;
  constructor(private voices: VoiceLike[]) {}
  speak(utterance: UtteranceLike) {
    this.spoken.push(utterance);
  }
  cancel() {
    this.cancels += 1;
  }
  getVoices() {
    return this.voices;
  }
  get last() {
    return this.spoken[this.spoken.length - 1]!;
  }
}

function setup(pages = ['one two', 'three four', 'five']) {
  const synthesis = new FakeSynthesis([voice('en-GB')]);
  const events: string[] = [];
  const highlights: Array<{ pageIndex: number; itemIndex: number } | null> = [];
  const reader = new PageReader({
    synthesis,
    createUtterance: (text) => ({
      text,
      rate: 1,
      lang: '',
      voice: null,
      onboundary: null,
      onend: null,
      onerror: null,
    }),
    pageText: async (index) =>
      pageSpeech(pages[index]!.split(' ').map((word, n) => item(word, n * 100, 700))),
    pageCount: () => pages.length,
    onPage: (index) => events.push(`page ${index}`),
    onHighlight: (target) => highlights.push(target),
    onStateChange: (speaking) => events.push(speaking ? 'speaking' : 'stopped'),
  });
  return { synthesis, reader, events, highlights };
}

describe('the reader', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('reads a page, highlights by boundaries and moves on 250 ms after its end', async () => {
    const { synthesis, reader, events, highlights } = setup();
    reader.setLanguage('de');
    reader.start(0);
    await vi.advanceTimersByTimeAsync(0);
    expect(synthesis.last).toMatchObject({ text: 'one two', lang: 'de', voice: { lang: 'en-GB' } });
    synthesis.last.onboundary!({ charIndex: 4, name: 'word' });
    expect(highlights.at(-1)).toEqual({ pageIndex: 0, itemIndex: 1 });
    synthesis.last.onend!();
    expect(events).toEqual(['speaking', 'page 1']);
    await vi.advanceTimersByTimeAsync(NEXT_PAGE_PAUSE_MS - 1);
    expect(synthesis.spoken).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(synthesis.last.text).toBe('three four');
  });

  it('reads on without any boundary and stops after the last page', async () => {
    const { synthesis, reader, events, highlights } = setup(['a', 'b']);
    reader.start(0);
    await vi.advanceTimersByTimeAsync(0);
    synthesis.last.onend!();
    await vi.advanceTimersByTimeAsync(NEXT_PAGE_PAUSE_MS);
    synthesis.last.onend!();
    expect(synthesis.spoken.map((utterance) => utterance.text)).toEqual(['a', 'b']);
    expect(events).toEqual(['speaking', 'page 1', 'stopped']);
    expect(highlights.filter(Boolean)).toEqual([]);
  });

  it('restarts from the current word 80 ms after a speed change, from the start without boundaries', async () => {
    const { synthesis, reader } = setup(['alpha beta gamma']);
    reader.start(0);
    await vi.advanceTimersByTimeAsync(0);
    reader.setRate(1.5);
    await vi.advanceTimersByTimeAsync(RESTART_PAUSE_MS - 1);
    expect(synthesis.spoken).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(synthesis.last).toMatchObject({ text: 'alpha beta gamma', rate: 1.5 });
    synthesis.last.onboundary!({ charIndex: 6 });
    reader.setRate(2);
    await vi.advanceTimersByTimeAsync(RESTART_PAUSE_MS);
    expect(synthesis.last).toMatchObject({ text: 'beta gamma', rate: 2 });
    synthesis.last.onboundary!({ charIndex: 5 });
    reader.setRate(1);
    await vi.advanceTimersByTimeAsync(RESTART_PAUSE_MS);
    expect(synthesis.last.text).toBe('gamma');
  });

  it('stops for good: a late end of a cancelled utterance starts nothing', async () => {
    const { synthesis, reader, events } = setup();
    reader.start(0);
    await vi.advanceTimersByTimeAsync(0);
    const cancelled = synthesis.last;
    reader.stop();
    cancelled.onerror!({ error: 'interrupted' });
    cancelled.onend!();
    await vi.advanceTimersByTimeAsync(1000);
    expect(synthesis.spoken).toHaveLength(1);
    expect(synthesis.cancels).toBeGreaterThan(0);
    expect(events).toEqual(['speaking', 'stopped']);
  });
});
