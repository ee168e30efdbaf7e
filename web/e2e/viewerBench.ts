// Our viewer against PDF.js's own PDFViewer on the same bytes and scale, in one page:
// time from bytes in memory to page 1 drawn, then one viewport per step, each step
// waiting until the pages in view are drawn. The steps are driven one call at a time, so
// the runner can report every figure as soon as it has it and a long run that dies still
// leaves what it measured.
import 'pdfjs-dist/web/pdf_viewer.css';

import { createElement, useState } from 'react';
import { createRoot } from 'react-dom/client';

import { loadPdfjs, pdfDocumentManager } from '../src/engines';
import { PreferencesProvider } from '../src/ui/preferences/PreferencesProvider';
import { ThemeProvider } from '../src/ui/preferences/ThemeProvider';
import { WorkbenchBarProvider } from '../src/services/workbench/WorkbenchBarProvider';
import { NavigationProvider } from '../src/services/navigation/NavigationProvider';
import { ToolWorkflowProvider } from '../src/services/toolWorkflow/ToolWorkflowProvider';
import { ToolRegistryProvider } from '../src/tools/registry/ToolRegistryProvider';
import { ViewerProvider } from '../src/viewer/context/ViewerProvider';
import { ViewerEngineProvider } from '../src/viewer/engine/ViewerEngineProvider';
import { DocumentView } from '../src/viewer/workbench/DocumentView';

export type ViewerKind = 'ours' | 'pdfjs';

export interface ViewerOpened {
  firstPageMs: number;
  scale: number;
  /** When each stage of the open was reached, in ms from the start (for finding where time goes). */
  phases: Record<string, number>;
}

/** One step's time, or null once the last page is in view. */
export interface ViewerStep {
  ms: number | null;
  /** The 1-based page at the bottom of the view after the step. */
  lastPageInView: number;
}

interface OpenViewer {
  scroller(): HTMLElement;
  drawn(): boolean;
  lastPageInView(): number;
  close(): Promise<void>;
}

const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));

// A viewer that never signals drawn must fail the run, not hang the page until the runner gives up.
const GIVE_UP_MS = 120_000;

async function until(condition: () => boolean, what: string): Promise<void> {
  const deadline = performance.now() + GIVE_UP_MS;
  while (!condition()) {
    if (performance.now() > deadline) throw new Error(`${what} never happened`);
    await frame();
  }
}

function box(): HTMLDivElement {
  const host = document.createElement('div');
  host.style.cssText = 'position:fixed;left:0;top:0;width:1280px;height:800px;';
  document.body.appendChild(host);
  return host;
}

/** A render-complete signal that fires on a blank canvas would make the figure meaningless. */
function assertPainted(canvas: HTMLCanvasElement | null): void {
  const context = canvas?.getContext('2d');
  if (!canvas || !context) throw new Error('page 1 has no canvas');
  const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
  for (let index = 0; index < data.length; index += 4)
    if (data[index + 3] !== 0 && (data[index] < 200 || data[index + 1] < 200 || data[index + 2] < 200))
      return;
  throw new Error('page 1 was reported drawn but its canvas is blank');
}

function decode(base64: string): Uint8Array {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let index = 0; index < text.length; index++) bytes[index] = text.charCodeAt(index);
  return bytes;
}

/**
 * Our viewer mounts page boxes only near the view, so a step must also wait until boxes
 * fill the view: counting only the boxes already there let a step end before the pages
 * it scrolled to existed (PDF.js's viewer has every page's box from the start).
 */
function coversView(pages: HTMLElement[], scroller: HTMLElement): boolean {
  if (pages.length === 0) return false;
  // The gap between page boxes, with room to spare.
  const gap = 80;
  const top = scroller.scrollTop;
  const bottom = top + scroller.clientHeight;
  const first = pages[0]!;
  const last = pages.at(-1)!;
  const firstIndex = Number(first.dataset.pageIndex);
  const lastIndex = Number(last.dataset.pageIndex);
  if (lastIndex - firstIndex + 1 !== pages.length) return false;
  const topCovered = firstIndex === 0 || first.offsetTop - gap <= top;
  const atEnd = bottom >= scroller.scrollHeight - 1;
  const bottomCovered = atEnd || last.offsetTop + last.offsetHeight + gap >= bottom;
  return topCovered && bottomCovered;
}

async function openOurs(bytes: Uint8Array): Promise<OpenViewer & ViewerOpened> {
  const host = box();
  const root = createRoot(host);
  const file = new File([bytes.slice().buffer], 'bench.pdf', { type: 'application/pdf' });
  // The application's providers are mounted long before a file is shown, so they are
  // mounted here before the clock starts; the clock covers the viewer showing the file.
  let show: ((shown: { file: File; key: string }) => void) | null = null;
  function Slot() {
    const [shown, setShown] = useState<{ file: File; key: string } | null>(null);
    show = setShown;
    // The engine starts as the viewer first shows a file, as in the application, so its
    // start is counted.
    return shown
      ? createElement(
          ViewerEngineProvider,
          null,
          createElement(DocumentView, { file: shown.file, contentKey: shown.key }),
        )
      : null;
  }
  root.render(
    createElement(
      PreferencesProvider,
      null,
      createElement(
        ThemeProvider,
        null,
        // The viewer's bar reads the navigation and the tool workflow, as in the application.
        createElement(
          ToolRegistryProvider,
          null,
          createElement(
            NavigationProvider,
            null,
            createElement(
              ToolWorkflowProvider,
              null,
              createElement(
                ViewerProvider,
                null,
                createElement(WorkbenchBarProvider, null, createElement(Slot)),
              ),
            ),
          ),
        ),
      ),
    ),
  );
  await until(() => show !== null, 'the providers mounted');
  // As for PDF.js's viewer below: the library is loaded before the clock starts.
  await loadPdfjs();
  await frame();
  performance.clearMarks();
  const start = performance.now();
  show!({ file, key: `bench-${start}` });
  const firstPage = () => host.querySelector<HTMLElement>('.vq-page[data-page-index="0"] [data-rendered]');
  const phases: Record<string, number> = {};
  const gaps = { longest: 0, over50: 0 };
  let lastFrame = performance.now();
  await until(() => {
    const now = performance.now();
    gaps.longest = Math.max(gaps.longest, now - lastFrame);
    if (now - lastFrame > 50) gaps.over50 += now - lastFrame;
    lastFrame = now;
    if (phases['page box'] === undefined && host.querySelector('.vq-page'))
      phases['page box'] = performance.now() - start;
    return Boolean(firstPage());
  }, 'page 1 drawn');
  const firstPageMs = performance.now() - start;
  for (const mark of performance.getEntriesByType('mark'))
    if (mark.name.startsWith('vq-viewer:')) phases[mark.name.slice(10)] ??= mark.startTime - start;
  phases['longest frame gap'] = gaps.longest;
  phases['frame gaps over 50 ms (sum)'] = gaps.over50;
  assertPainted(firstPage()!.querySelector('canvas'));
  // The view may remount its scroller between calls, so it is looked up each time.
  const scroller = () => host.querySelector<HTMLElement>('.vq-viewer-scroller')!;
  const scale = Number(
    host.querySelector<HTMLElement>('.vq-page')!.style.getPropertyValue('--total-scale-factor'),
  );
  const inView = () => {
    const top = scroller().scrollTop;
    const bottom = top + scroller().clientHeight;
    return [...host.querySelectorAll<HTMLElement>('.vq-page')].filter((page) => {
      const pageTop = page.offsetTop;
      return pageTop < bottom && pageTop + page.offsetHeight > top;
    });
  };
  return {
    firstPageMs,
    scale,
    phases,
    scroller,
    drawn: () => {
      const pages = inView();
      return coversView(pages, scroller()) && pages.every((page) => page.querySelector('[data-rendered]'));
    },
    lastPageInView: () => Number(inView().at(-1)?.dataset.pageIndex ?? -1) + 1,
    close: async () => {
      root.unmount();
      host.remove();
    },
  };
}

async function openPdfjs(bytes: Uint8Array, scale: number): Promise<OpenViewer & ViewerOpened> {
  await loadPdfjs();
  const { EventBus, PDFViewer, PDFLinkService } = await import('pdfjs-dist/web/pdf_viewer.mjs');
  const host = box();
  host.style.overflow = 'auto';
  const inner = document.createElement('div');
  inner.className = 'pdfViewer';
  host.appendChild(inner);
  const eventBus = new EventBus();
  const linkService = new PDFLinkService({ eventBus });
  const viewer = new PDFViewer({ container: host, viewer: inner, eventBus, linkService });
  linkService.setViewer(viewer);
  let firstDrawn = false;
  eventBus.on('pagerendered', (event: { pageNumber: number }) => {
    if (event.pageNumber === 1) firstDrawn = true;
  });
  eventBus.on('pagesinit', () => {
    viewer.currentScale = scale;
  });
  const phases: Record<string, number> = {};
  eventBus.on('pagesinit', () => {
    phases['page box'] = performance.now() - start;
  });
  const start = performance.now();
  const proxy = await pdfDocumentManager.createDocument(bytes);
  phases.document = performance.now() - start;
  viewer.setDocument(proxy);
  await until(() => firstDrawn, 'page 1 drawn');
  const firstPageMs = performance.now() - start;
  assertPainted(inner.querySelector<HTMLCanvasElement>('.page[data-page-number="1"] canvas'));
  const visible = () =>
    (
      viewer as unknown as {
        _getVisiblePages(): { views: Array<{ id: number; view: { renderingState: number } }> };
      }
    )._getVisiblePages().views;
  return {
    firstPageMs,
    scale,
    phases,
    scroller: () => host,
    drawn: () => {
      const views = visible();
      return views.length > 0 && views.every((entry) => entry.view.renderingState === 3);
    },
    lastPageInView: () => Math.max(0, ...visible().map((entry) => entry.id)),
    close: async () => {
      viewer.setDocument(null as never);
      await pdfDocumentManager.destroyDocument(proxy);
      host.remove();
    },
  };
}

let current: OpenViewer | null = null;

async function closeCurrent(): Promise<void> {
  const open = current;
  current = null;
  await open?.close();
}

/** Opens one viewer on the PDF (base64, so a WebDriver script argument can carry it) and waits for page 1. */
export async function openViewer(kind: ViewerKind, base64: string, scale = 1): Promise<ViewerOpened> {
  await closeCurrent();
  const bytes = decode(base64);
  const opened = kind === 'ours' ? await openOurs(bytes) : await openPdfjs(bytes, scale);
  current = opened;
  return { firstPageMs: opened.firstPageMs, scale: opened.scale, phases: opened.phases };
}

/** Scrolls the open viewer one viewport and waits until every page in view is drawn. */
export async function stepViewer(): Promise<ViewerStep> {
  if (!current) throw new Error('no viewer is open');
  const { drawn, lastPageInView } = current;
  const scroller = current.scroller();
  if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1)
    return { ms: null, lastPageInView: lastPageInView() };
  const start = performance.now();
  scroller.scrollTop += scroller.clientHeight;
  await frame();
  await until(drawn, 'the pages in view drawn');
  return { ms: performance.now() - start, lastPageInView: lastPageInView() };
}

/**
 * Jumps to `viewports` viewports before the end, as a scrollbar drag would, and waits there
 * until the view is drawn; a bounded walk then still ends on the last page. Answers the
 * time from the jump to the pages in view drawn (not part of the walk's sum).
 */
export async function jumpNearEnd(viewports: number): Promise<number> {
  if (!current) throw new Error('no viewer is open');
  const { drawn } = current;
  const scroller = current.scroller();
  const target = scroller.scrollHeight - scroller.clientHeight * (viewports + 1);
  const start = performance.now();
  if (target > scroller.scrollTop) scroller.scrollTop = target;
  await frame();
  await until(drawn, 'the pages in view drawn');
  return performance.now() - start;
}

export const closeViewer = closeCurrent;
