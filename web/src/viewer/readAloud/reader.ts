// Reads pages aloud one utterance per page, following the spoken word when the engine
// reports word boundaries. Engines that report none (WebKitGTK's Flite) still read; the
// highlight simply stays put, and a change of speed restarts at the page's start.
import { voiceFor, type VoiceLike } from './voices';
import { wordAt, type PageSpeech } from './textOrder';

export interface UtteranceLike {
  text: string;
  rate: number;
  lang: string;
  voice: VoiceLike | null;
  onboundary: ((event: { charIndex: number; name?: string }) => void) | null;
  onend: (() => void) | null;
  onerror: ((event: { error?: string }) => void) | null;
}

export interface SynthesisLike {
  speak(utterance: UtteranceLike): void;
  cancel(): void;
  getVoices(): VoiceLike[];
}

export interface ReaderDeps {
  synthesis: SynthesisLike;
  createUtterance(text: string): UtteranceLike;
  pageText(pageIndex: number): Promise<PageSpeech>;
  pageCount(): number;
  /** The reader moved to a page (scroll it into view). */
  onPage(pageIndex: number): void;
  /** The word being spoken lies in this text item of the page; null clears. */
  onHighlight(target: { pageIndex: number; itemIndex: number } | null): void;
  onStateChange(speaking: boolean): void;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
}

export const NEXT_PAGE_PAUSE_MS = 250;
export const RESTART_PAUSE_MS = 80;

export class PageReader {
  rate = 1;
  lang = 'en-US';
  private generation = 0;
  private speaking = false;
  private pageIndex = 0;
  /** Offset in the page's text where the current utterance began. */
  private offset = 0;
  /** Offset of the last reported boundary. */
  private position = 0;
  private timer: unknown = null;

  constructor(private readonly deps: ReaderDeps) {}

  get isSpeaking(): boolean {
    return this.speaking;
  }

  start(pageIndex: number): void {
    this.stop();
    this.setSpeaking(true);
    void this.speak(pageIndex, 0);
  }

  stop(): void {
    this.generation += 1;
    this.clearTimer();
    this.deps.synthesis.cancel();
    this.deps.onHighlight(null);
    this.setSpeaking(false);
  }

  setRate(rate: number): void {
    this.rate = rate;
    this.restart();
  }

  setLanguage(lang: string): void {
    this.lang = lang;
    this.restart();
  }

  /** Continues from the current character after a short pause, with the new settings. */
  private restart(): void {
    if (!this.speaking) return;
    const generation = ++this.generation;
    this.clearTimer();
    this.deps.synthesis.cancel();
    const from = this.position;
    this.schedule(() => {
      if (generation === this.generation) void this.speak(this.pageIndex, from);
    }, RESTART_PAUSE_MS);
  }

  private async speak(pageIndex: number, from: number): Promise<void> {
    const generation = ++this.generation;
    this.pageIndex = pageIndex;
    let speech: PageSpeech;
    try {
      speech = await this.deps.pageText(pageIndex);
    } catch (error) {
      console.error('[ReadAloud] Could not read the page text', error);
      speech = { text: '', words: [] };
    }
    if (generation !== this.generation) return;
    this.offset = from;
    this.position = from;
    const text = speech.text.slice(from);
    if (text.trim() === '') {
      this.finishPage(generation);
      return;
    }
    const utterance = this.deps.createUtterance(text);
    utterance.rate = this.rate;
    utterance.lang = this.lang;
    utterance.voice = voiceFor(this.deps.synthesis.getVoices(), this.lang);
    utterance.onboundary = (event) => {
      if (generation !== this.generation) return;
      if (event.name && event.name !== 'word') return;
      this.position = this.offset + event.charIndex;
      const word = wordAt(speech.words, this.position);
      if (word && word.itemIndex >= 0) this.deps.onHighlight({ pageIndex, itemIndex: word.itemIndex });
    };
    utterance.onend = () => this.finishPage(generation);
    utterance.onerror = (event) => {
      // A cancel reports an error on the cancelled utterance; only a real failure ends reading.
      if (generation !== this.generation || event.error === 'interrupted' || event.error === 'canceled')
        return;
      console.error('[ReadAloud] Speech failed', event.error);
      this.stop();
    };
    this.deps.synthesis.speak(utterance);
  }

  private finishPage(generation: number): void {
    if (generation !== this.generation) return;
    const next = this.pageIndex + 1;
    if (next >= this.deps.pageCount()) {
      this.deps.onHighlight(null);
      this.setSpeaking(false);
      return;
    }
    this.pageIndex = next;
    this.position = 0;
    this.deps.onPage(next);
    // Speaking straight after an end leaves some engines stuck in "speaking".
    this.schedule(() => {
      if (generation === this.generation) void this.speak(next, 0);
    }, NEXT_PAGE_PAUSE_MS);
  }

  private schedule(run: () => void, ms: number): void {
    this.clearTimer();
    const set = this.deps.setTimer ?? ((callback: () => void, delay: number) => setTimeout(callback, delay));
    this.timer = set(() => {
      this.timer = null;
      run();
    }, ms);
  }

  private clearTimer(): void {
    if (this.timer === null) return;
    (this.deps.clearTimer ?? ((handle: unknown) => clearTimeout(handle as ReturnType<typeof setTimeout>)))(
      this.timer,
    );
    this.timer = null;
  }

  private setSpeaking(speaking: boolean): void {
    if (this.speaking === speaking) return;
    this.speaking = speaking;
    this.deps.onStateChange(speaking);
  }
}
