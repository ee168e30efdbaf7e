// Only in the browser-test build: exposes front-end functions that have no
// on-screen trigger yet, so the tests can drive them in a real browser.
import { openExternalTab } from '../src/boot/desktop';
import { installPolyfills } from '../src/boot/polyfills';
import './compareBench';
import './toolRunBench';
import { benchRequestQueue, benchThumbnailPair } from './engineBench';
import { engineChecks } from './engineChecks';
import { benchAddFiles, benchLargeStore, benchRestore } from './filesStoreBench';
import { filesStoreChecks } from './filesStoreChecks';
import { benchAcroFormCheck, benchFormExtraction } from './formsBench';
import { benchFormKeystroke } from './formsKeystrokeBench';
import { benchPageEditorSave, benchServiceThumbnails, pageEditorBenchDocument } from './pageEditorBench';
import { pageEditorChecks } from './pageEditorChecks';
import { benchAdjustContrast, benchRemoveAnnotations } from './pageToolBench';
import { pageToolChecks } from './pageToolChecks';
import { benchTextEditor } from './textEditorBench';
import { textEditorChecks } from './textEditorChecks';
import { closeViewer, jumpNearEnd, openViewer, stepViewer } from './viewerBench';
import { viewerChecks } from './viewerChecks';

const checks = {
  ...engineChecks,
  ...filesStoreChecks,
  ...textEditorChecks,
  ...pageToolChecks,
  ...pageEditorChecks,
  ...viewerChecks,
};

export interface CheckOutcome {
  ok: boolean;
  value?: unknown;
  error?: string;
}

async function runCheck(name: string): Promise<CheckOutcome> {
  const check = checks[name];
  if (!check) return { ok: false, error: `no check named ${name}` };
  try {
    return { ok: true, value: (await check()) ?? null };
  } catch (error) {
    return {
      ok: false,
      error: error instanceof Error ? `${error.message}\n${error.stack ?? ''}` : String(error),
    };
  }
}

// As the application's entry does, before any engine loads.
installPolyfills();

declare global {
  interface Window {
    vqHarness?: {
      openExternalTab: typeof openExternalTab;
      checkNames: string[];
      /** The check names of each module, so a module's suite can tell its own from the others'. */
      checkGroups: Record<string, string[]>;
      runCheck: typeof runCheck;
      bench: {
        requestQueue: typeof benchRequestQueue;
        thumbnailPair: typeof benchThumbnailPair;
        pageEditorSave: typeof benchPageEditorSave;
        pageEditorDocument: typeof pageEditorBenchDocument;
        serviceThumbnails: typeof benchServiceThumbnails;
        viewer: {
          open: typeof openViewer;
          step: typeof stepViewer;
          jumpNearEnd: typeof jumpNearEnd;
          close: typeof closeViewer;
        };
        adjustContrast: typeof benchAdjustContrast;
        removeAnnotations: typeof benchRemoveAnnotations;
        textEditor: typeof benchTextEditor;
        acroFormCheck: typeof benchAcroFormCheck;
        formExtraction: typeof benchFormExtraction;
        largeStore: typeof benchLargeStore;
        addFiles: typeof benchAddFiles;
        restore: typeof benchRestore;
        formKeystroke: typeof benchFormKeystroke;
      };
    };
  }
}

window.vqHarness = {
  openExternalTab,
  checkNames: Object.keys(checks),
  checkGroups: {
    engines: Object.keys(engineChecks),
    textEditor: Object.keys(textEditorChecks),
    pageTools: Object.keys(pageToolChecks),
    pageEditor: Object.keys(pageEditorChecks),
    viewer: Object.keys(viewerChecks),
  },
  runCheck,
  bench: {
    requestQueue: benchRequestQueue,
    thumbnailPair: benchThumbnailPair,
    pageEditorSave: benchPageEditorSave,
    pageEditorDocument: pageEditorBenchDocument,
    serviceThumbnails: benchServiceThumbnails,
    viewer: { open: openViewer, step: stepViewer, jumpNearEnd, close: closeViewer },
    adjustContrast: benchAdjustContrast,
    removeAnnotations: benchRemoveAnnotations,
    textEditor: benchTextEditor,
    acroFormCheck: benchAcroFormCheck,
    formExtraction: benchFormExtraction,
    largeStore: benchLargeStore,
    addFiles: benchAddFiles,
    restore: benchRestore,
    formKeystroke: benchFormKeystroke,
  },
};
