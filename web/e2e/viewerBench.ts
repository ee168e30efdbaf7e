// Our viewer against PDF.js's own PDFViewer on the same bytes and scale, in one page:
// time from bytes in memory to page 1 drawn, and stepping one viewport at a time to
// the end, each step waiting until the pages in view are drawn.
import 'pdfjs-dist/web/pdf_viewer.css';

import { createElement } from 'react';
import { createRoot } from 'react-dom/client';

import { loadPdfjs, pdfDocumentManager } from '../src/engines';
import { PreferencesProvider } from '../src/ui/preferences/PreferencesProvider';
import { ThemeProvider } from '../src/ui/preferences/ThemeProvider';
import { WorkbenchBarProvider } from '../src/frame/main/WorkbenchBarProvider';
import { ViewerProvider } from '../src/viewer/context/ViewerProvider';
import { DocumentView } from '../src/viewer/workbench/DocumentView';

export interface ViewerRun {
  firstPageMs: number;
  scrollMs: number;
  stepP95Ms: number;
  steps: number;
  scale: number;
}

const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));

async function until(condition: () => boolean): Promise<void> {
  while (!condition()) await frame();
}

function box(): HTMLDivElement {
  const host = document.createElement('div');
  host.style.cssText = 'position:fixed;left:0;top:0;width:1280px;height:800px;';
  document.body.appendChild(host);
  return host;
}

function p95(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))] ?? 0;
}

async function stepThrough(
  scroller: HTMLElement,
  drawn: () => boolean,
): Promise<{ total: number; steps: number[] }> {
  const steps: number[] = [];
  const start = performance.now();
  while (scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 1) {
    const stepStart = performance.now();
    scroller.scrollTop += scroller.clientHeight;
    await frame();
    await until(drawn);
    steps.push(performance.now() - stepStart);
  }
  return { total: performance.now() - start, steps };
}

export async function benchOurViewer(bytes: Uint8Array): Promise<ViewerRun> {
  const host = box();
  const root = createRoot(host);
  const file = new File([bytes.slice().buffer], 'bench.pdf', { type: 'application/pdf' });
  const start = performance.now();
  root.render(
    createElement(
      PreferencesProvider,
      null,
      createElement(
        ThemeProvider,
        null,
        createElement(
          ViewerProvider,
          null,
          createElement(
            WorkbenchBarProvider,
            null,
            createElement(DocumentView, { file, contentKey: `bench-${start}` }),
          ),
        ),
      ),
    ),
  );
  await until(() => Boolean(host.querySelector('.vq-page[data-page-index="0"] [data-rendered]')));
  const firstPageMs = performance.now() - start;
  const scroller = host.querySelector<HTMLElement>('.vq-viewer-scroller')!;
  const scale = Number(
    host.querySelector<HTMLElement>('.vq-page')!.style.getPropertyValue('--total-scale-factor'),
  );
  const inView = () => {
    const top = scroller.scrollTop;
    const bottom = top + scroller.clientHeight;
    return [...host.querySelectorAll<HTMLElement>('.vq-page')].filter((page) => {
      const pageTop = page.offsetTop;
      return pageTop < bottom && pageTop + page.offsetHeight > top;
    });
  };
  const walk = await stepThrough(scroller, () => {
    const pages = inView();
    return pages.length > 0 && pages.every((page) => page.querySelector('[data-rendered]'));
  });
  root.unmount();
  host.remove();
  return { firstPageMs, scrollMs: walk.total, stepP95Ms: p95(walk.steps), steps: walk.steps.length, scale };
}

export async function benchPdfjsViewer(bytes: Uint8Array, scale: number): Promise<ViewerRun> {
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
  const start = performance.now();
  const proxy = await pdfDocumentManager.createDocument(bytes);
  viewer.setDocument(proxy);
  await until(() => firstDrawn);
  const firstPageMs = performance.now() - start;
  const walk = await stepThrough(host, () => {
    const visible = (
      viewer as unknown as { _getVisiblePages(): { views: Array<{ view: { renderingState: number } }> } }
    )._getVisiblePages();
    return visible.views.length > 0 && visible.views.every((entry) => entry.view.renderingState === 3);
  });
  viewer.setDocument(null as never);
  await pdfDocumentManager.destroyDocument(proxy);
  host.remove();
  return { firstPageMs, scrollMs: walk.total, stepP95Ms: p95(walk.steps), steps: walk.steps.length, scale };
}
