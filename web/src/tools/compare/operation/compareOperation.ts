// The main side of a comparison: reads both documents, hands the work to a worker, turns
// what comes back into the result, and makes sure an older run never overwrites a newer.
import { translate } from '../../../i18n/translate';
import type { ToastOptions } from '../../../ui/toasts/toastModel';
import { countTotals, groupChanges, sideTokens } from '../engine/changes';
import { removeMarkers } from '../engine/markers';
import type { DiffToken, ExtractedDocument } from '../engine/types';
import type { CompareRequest, TextWorkerReply } from '../engine/textCompare';
import { summaryFile } from '../engine/summary';
import { looksHighlyDifferent } from '../engine/view';
import { TOOL_WINDOW_SETTINGS } from '../engine/windowedDiff';
import {
  DIFF_COLOR,
  DIFF_COLOR_ALT,
  type PixelCompareRequest,
  type PixelPage,
  type PixelWorkerReply,
} from '../pixel/pixelTypes';
import {
  BASE_HIGHLIGHT,
  COMPARISON_HIGHLIGHT,
  DEFAULT_COMPARE_PARAMETERS,
  type CompareParameters,
  type CompareState,
  type PixelResult,
  type PixelResultPage,
  type TextResult,
} from './resultTypes';

export interface WorkerLike {
  postMessage(message: unknown, transfer?: Transferable[]): void;
  terminate(): void;
  onmessage: ((event: MessageEvent) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
}

export interface CompareServices {
  extractText(file: Blob, signal: AbortSignal): Promise<ExtractedDocument>;
  createTextWorker(): WorkerLike;
  createPixelWorker(): WorkerLike;
  showToast(options: ToastOptions): string;
  dismissToast(id: string): void;
  createObjectUrl(blob: Blob): string;
  revokeObjectUrl(url: string): void;
  pdfjsResources(): PixelCompareRequest['payload']['resources'];
  now(): number;
}

export interface CompareFile extends Blob {
  readonly fileId: string;
  readonly name: string;
}

const LARGE_DOCUMENT_PAGES = 2000;
const LIVE_WATCH_TOAST = 'compare-live-watch';
const LARGE_TOAST = 'compare-large';

class RunFailure extends Error {}
class RunCancelled extends Error {}

const texts = {
  notChosen: () => translate('compare.error.selectRequired', 'Select the original and edited document.'),
  missing: () =>
    translate('compare.error.filesMissing', 'Unable to locate the selected files. Please re-select them.'),
  noText: () =>
    translate(
      'compare.error.noText',
      'One or both of the selected PDFs have no text content. Please choose PDFs with text for comparison.',
    ),
  generic: () => translate('compare.error.generic', 'Unable to compare these files.'),
  tooLarge: () =>
    translate(
      'compare.large.warning',
      'These documents are very large; comparison may take several minutes. Please keep this tab open.',
    ),
  tooDissimilar: () =>
    translate(
      'compare.tooDissimilar.message',
      'These documents appear highly dissimilar. Comparison was stopped to save time.',
    ),
};

type Listener = () => void;

interface ActiveRun {
  number: number;
  abort: AbortController;
  worker: WorkerLike | null;
  mode: CompareParameters['mode'];
  urls: string[];
  settle: ((outcome: 'cancelled') => void) | null;
}

export class CompareOperation {
  private state: CompareState = {
    parameters: DEFAULT_COMPARE_PARAMETERS,
    status: 'idle',
    durationMs: null,
    result: null,
    summaryFile: null,
    errorMessage: null,
    progress: null,
  };
  private readonly listeners = new Set<Listener>();
  private runNumber = 0;
  private active: ActiveRun | null = null;
  /** Object addresses the shown result holds. */
  private resultUrls: string[] = [];

  constructor(private readonly services: CompareServices) {}

  getState = (): CompareState => this.state;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(changes: Partial<CompareState>): void {
    this.state = { ...this.state, ...changes };
    for (const listener of this.listeners) listener();
  }

  setParameters(changes: Partial<CompareParameters>): void {
    this.set({ parameters: { ...this.state.parameters, ...changes } });
  }

  /** Runs one comparison; a newer run or a cancel makes this one's outcome be dropped. */
  async executeOperation(parameters: CompareParameters, files: readonly CompareFile[]): Promise<void> {
    this.stopActive();
    this.releaseResult();
    const run: ActiveRun = {
      number: ++this.runNumber,
      abort: new AbortController(),
      worker: null,
      mode: parameters.mode,
      urls: [],
      settle: null,
    };
    this.active = run;
    const started = this.services.now();
    this.set({
      status: parameters.mode === 'text' ? 'extracting' : 'analyzing',
      durationMs: null,
      result: null,
      summaryFile: null,
      errorMessage: null,
      progress: null,
    });
    try {
      const { base, comparison } = this.chosenFiles(parameters, files);
      if (parameters.mode === 'text') await this.runText(run, base, comparison, started);
      else await this.runPixel(run, parameters, base, comparison, started);
    } catch (error) {
      if (!this.isCurrent(run) || error instanceof RunCancelled) return;
      const message =
        error instanceof RunFailure
          ? error.message
          : (error instanceof Error && error.message) || texts.generic();
      if (!(error instanceof RunFailure))
        this.services.showToast({
          alertType: 'warning',
          title: translate('compare.toast.failed', 'Comparison failed'),
          body: message,
        });
      this.set({ status: 'error', errorMessage: message, durationMs: this.services.now() - started });
    } finally {
      this.finishRun(run);
    }
  }

  /** Stops the running comparison; the status says so, with no message. */
  cancelOperation(): void {
    if (!this.active) return;
    this.stopActive();
    this.set({ status: 'cancelled', errorMessage: null, progress: null });
  }

  /** Clears the result, its summary file and messages (a running comparison goes on). */
  resetResults(): void {
    this.releaseResult();
    this.set({
      status: this.active ? this.state.status : 'idle',
      durationMs: null,
      result: null,
      summaryFile: null,
      errorMessage: null,
    });
  }

  /** A file left the workbench: a result or choice that refers to it goes. */
  forgetFile(fileId: string): void {
    const { result, parameters } = this.state;
    if (result && (result.base.fileId === fileId || result.comparison.fileId === fileId)) this.resetResults();
    if (parameters.baseFileId === fileId || parameters.comparisonFileId === fileId)
      this.setParameters({
        baseFileId: parameters.baseFileId === fileId ? null : parameters.baseFileId,
        comparisonFileId: parameters.comparisonFileId === fileId ? null : parameters.comparisonFileId,
      });
  }

  /** The tool closes: workers end and every image the result holds is released. */
  dispose(): void {
    this.stopActive();
    this.releaseResult();
    this.state = {
      ...this.state,
      status: 'idle',
      result: null,
      summaryFile: null,
      errorMessage: null,
      progress: null,
    };
    for (const listener of this.listeners) listener();
  }

  private isCurrent(run: ActiveRun): boolean {
    return this.active === run && run.number === this.runNumber;
  }

  private chosenFiles(parameters: CompareParameters, files: readonly CompareFile[]) {
    const { baseFileId, comparisonFileId } = parameters;
    if (!baseFileId || !comparisonFileId) throw new RunFailure(texts.notChosen());
    const base = files.find((file) => file.fileId === baseFileId);
    const comparison = files.find((file) => file.fileId === comparisonFileId);
    if (!base || !comparison) throw new RunFailure(texts.missing());
    return { base, comparison };
  }

  private stopActive(): void {
    const run = this.active;
    if (!run) return;
    this.active = null;
    run.abort.abort();
    if (run.worker) {
      if (run.mode === 'pixel') {
        const worker = run.worker;
        // The pixel run lets go of its documents before it ends.
        worker.onmessage = (event: MessageEvent<PixelWorkerReply>) => {
          if (
            event.data?.type === 'cancelled' ||
            event.data?.type === 'success' ||
            event.data?.type === 'error'
          )
            worker.terminate();
        };
        worker.postMessage({ type: 'cancel' });
      } else run.worker.terminate();
      run.worker = null;
    }
    for (const url of run.urls) this.services.revokeObjectUrl(url);
    run.urls = [];
    run.settle?.('cancelled');
    this.services.dismissToast(LIVE_WATCH_TOAST);
    this.services.dismissToast(LARGE_TOAST);
  }

  private finishRun(run: ActiveRun): void {
    if (this.active !== run) return;
    this.active = null;
    run.worker?.terminate();
    run.worker = null;
    this.services.dismissToast(LARGE_TOAST);
  }

  private releaseResult(): void {
    for (const url of this.resultUrls) this.services.revokeObjectUrl(url);
    this.resultUrls = [];
  }

  private async runText(run: ActiveRun, base: CompareFile, comparison: CompareFile, started: number) {
    const [baseText, comparisonText] = await Promise.all([
      this.services.extractText(base, run.abort.signal),
      this.services.extractText(comparison, run.abort.signal),
    ]);
    if (!this.isCurrent(run)) throw new RunCancelled();
    if (baseText.pageSizes.length + comparisonText.pageSizes.length >= LARGE_DOCUMENT_PAGES)
      this.services.showToast({
        id: LARGE_TOAST,
        alertType: 'neutral',
        title: translate('compare.large.title', 'Large comparison in progress'),
        body: translate(
          'compare.large.body',
          'These PDFs together exceed 2,000 pages. Processing can take several minutes.',
        ),
        isPersistentPopup: true,
      });
    const baseSide = removeMarkers(baseText.tokens, baseText.metadata);
    const comparisonSide = removeMarkers(comparisonText.tokens, comparisonText.metadata);
    if (baseSide.tokens.length === 0 || comparisonSide.tokens.length === 0)
      throw new RunFailure(texts.noText());
    this.set({ status: 'analyzing' });

    const outcome = await this.diffInWorker(run, baseSide.tokens, comparisonSide.tokens);
    const durationMs = this.services.now() - started;
    const processedAt = Date.now();
    const totals = { ...countTotals(outcome.tokens), durationMs, processedAt };
    const changes = groupChanges(outcome.tokens, baseSide.metadata, comparisonSide.metadata);
    const side = (
      file: CompareFile,
      text: ExtractedDocument,
      kept: { tokens: string[]; metadata: ExtractedDocument['metadata'] },
      which: 'base' | 'comparison',
    ) => ({
      fileId: file.fileId,
      fileName: file.name,
      highlightColor: which === 'base' ? BASE_HIGHLIGHT : COMPARISON_HIGHLIGHT,
      wordCount: kept.tokens.length,
      pageSizes: text.pageSizes,
      tokens: sideTokens(outcome.tokens, kept.tokens, kept.metadata, which),
      paragraphs: text.paragraphs,
    });
    const result: TextResult = {
      mode: 'text',
      base: side(base, baseText, baseSide, 'base'),
      comparison: side(comparison, comparisonText, comparisonSide, 'comparison'),
      totals,
      tokens: outcome.tokens,
      changes,
      warnings: outcome.warnings,
    };
    this.set({
      status: 'complete',
      durationMs,
      result,
      summaryFile: summaryFile({
        processedAt,
        base: { name: base.name, totalWords: result.base.wordCount },
        comparison: { name: comparison.name, totalWords: result.comparison.wordCount },
        totals: { added: totals.added, removed: totals.removed, unchanged: totals.unchanged, durationMs },
        changes,
        warnings: outcome.warnings,
      }),
    });
  }

  private diffInWorker(
    run: ActiveRun,
    baseTokens: string[],
    comparisonTokens: string[],
  ): Promise<{ tokens: DiffToken[]; warnings: string[] }> {
    return new Promise((resolve, reject) => {
      const worker = this.services.createTextWorker();
      run.worker = worker;
      run.settle = () => reject(new RunCancelled());
      const tokens: DiffToken[] = [];
      const warnings: string[] = [];
      let changed = 0;
      let unchanged = 0;
      let watched = false;
      worker.onmessage = (event: MessageEvent<TextWorkerReply>) => {
        if (!this.isCurrent(run)) return;
        const reply = event.data;
        if (reply.type === 'warning') warnings.push(reply.message);
        else if (reply.type === 'chunk') {
          for (const token of reply.tokens) {
            tokens.push(token);
            if (token.type === 'unchanged') unchanged += 1;
            else changed += 1;
          }
          if (!watched && looksHighlyDifferent(changed, unchanged)) {
            watched = true;
            this.showLiveWatch();
          }
        } else if (reply.type === 'success') resolve({ tokens, warnings });
        else if (reply.type === 'error') {
          if (reply.code === 'EMPTY_TEXT') reject(new RunFailure(texts.noText()));
          else if (reply.code === 'TOO_DISSIMILAR') reject(new RunFailure(reply.message));
          else reject(new Error(reply.message));
        }
      };
      worker.onerror = (event) => reject(new Error(event.message || texts.generic()));
      const request: CompareRequest = {
        type: 'compare',
        payload: {
          baseTokens,
          comparisonTokens,
          warnings: {
            emptyTextMessage: texts.noText(),
            tooLargeMessage: texts.tooLarge(),
            tooDissimilarMessage: texts.tooDissimilar(),
          },
          settings: TOOL_WINDOW_SETTINGS,
        },
      };
      worker.postMessage(request);
    });
  }

  private showLiveWatch(): void {
    this.services.showToast({
      id: LIVE_WATCH_TOAST,
      alertType: 'warning',
      title: translate('compare.earlyDissimilarity.title', 'These PDFs look highly different'),
      body: translate(
        'compare.earlyDissimilarity.body',
        "We're seeing very few similarities so far. You can stop the comparison if these aren't related documents.",
      ),
      isPersistentPopup: true,
      buttonText: translate('compare.earlyDissimilarity.stop', 'Stop comparison'),
      buttonCallback: () => {
        this.cancelOperation();
        this.setParameters({ baseFileId: null, comparisonFileId: null });
      },
    });
  }

  private async runPixel(
    run: ActiveRun,
    parameters: CompareParameters,
    base: CompareFile,
    comparison: CompareFile,
    started: number,
  ) {
    const [baseBytes, comparisonBytes] = await Promise.all([base.arrayBuffer(), comparison.arrayBuffer()]);
    if (!this.isCurrent(run)) throw new RunCancelled();
    const pages = await new Promise<{
      pages: PixelResultPage[];
      totals: PixelResult['totals'];
      warnings: string[];
    }>((resolve, reject) => {
      const worker = this.services.createPixelWorker();
      run.worker = worker;
      run.settle = () => reject(new RunCancelled());
      const received: PixelResultPage[] = [];
      const url = (blob: Blob) => {
        const address = this.services.createObjectUrl(blob);
        run.urls.push(address);
        return address;
      };
      const toResultPage = ({
        baseImage,
        comparisonImage,
        diffImage,
        ...page
      }: PixelPage): PixelResultPage => ({
        ...page,
        baseImageUrl: baseImage ? url(baseImage) : null,
        comparisonImageUrl: comparisonImage ? url(comparisonImage) : null,
        diffImageUrl: url(diffImage),
      });
      worker.onmessage = (event: MessageEvent<PixelWorkerReply>) => {
        if (!this.isCurrent(run)) return;
        const reply = event.data;
        if (reply.type === 'progress')
          this.set({ progress: { pageNumber: reply.pageNumber, totalPages: reply.totalPages } });
        else if (reply.type === 'page') received.push(toResultPage(reply.page));
        else if (reply.type === 'success')
          resolve({
            pages: received.sort((a, b) => a.pageNumber - b.pageNumber),
            totals: { ...reply.totals, durationMs: this.services.now() - started, processedAt: Date.now() },
            warnings: reply.warnings,
          });
        else if (reply.type === 'error') reject(new Error(reply.message));
        else if (reply.type === 'cancelled') reject(new RunCancelled());
      };
      worker.onerror = (event) => reject(new Error(event.message || texts.generic()));
      const request: PixelCompareRequest = {
        type: 'pixel-compare',
        payload: {
          baseFile: baseBytes,
          comparisonFile: comparisonBytes,
          dpi: parameters.pixelDpi,
          threshold: parameters.pixelThreshold,
          warnings: {
            pageCountMismatch: translate(
              'compare.pixel.pageCountMismatch',
              'Page count mismatch: original has {{base}} page(s), edited has {{comparison}}. Extra pages are shown one-sided and marked as fully removed/added.',
              { base: '{{base}}', comparison: '{{comparison}}' },
            ),
            noPages: translate('compare.pixel.noPages', 'One or both documents have no pages.'),
          },
          errors: {
            canvasContextUnavailable: translate(
              'compare.pixel.noCanvas',
              'Unable to acquire 2D canvas context for pixel comparison.',
            ),
          },
          diffColor: DIFF_COLOR,
          diffColorAlt: DIFF_COLOR_ALT,
          resources: this.services.pdfjsResources(),
        },
      };
      worker.postMessage(request, [baseBytes, comparisonBytes]);
    });
    const result: PixelResult = {
      mode: 'pixel',
      base: { fileId: base.fileId, fileName: base.name },
      comparison: { fileId: comparison.fileId, fileName: comparison.name },
      pages: pages.pages,
      totals: pages.totals,
      warnings: pages.warnings,
      settings: { dpi: parameters.pixelDpi, threshold: parameters.pixelThreshold },
    };
    this.resultUrls = run.urls;
    run.urls = [];
    this.set({ status: 'complete', durationMs: pages.totals.durationMs, result, progress: null });
  }
}
