// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  firstPaintChunks,
  firstPaintFaults,
  frameImportDependencies,
  frameModuleAddresses,
  type FirstPaintChunk,
} from './firstPaint.mjs';

const SRC = '/app/web/src';
const HTML = '/app/web/index.html';
const NM = '/app/web/node_modules';

function chunk(fileName: string, modules: string[], extra: Partial<FirstPaintChunk> = {}): FirstPaintChunk {
  return {
    type: 'chunk',
    fileName,
    isEntry: false,
    facadeModuleId: null,
    imports: [],
    modules: Object.fromEntries(modules.map((id) => [id, {}])),
    ...extra,
  };
}

describe('first paint', () => {
  it('takes the entry, the frame and what they import statically, never a chunk only imported on use', () => {
    const bundle = {
      'index.js': chunk('index.js', [`${SRC}/main.tsx`], {
        isEntry: true,
        facadeModuleId: HTML,
        imports: ['react.js'],
      }),
      'react.js': chunk('react.js', [`${NM}/react/index.js`]),
      'AppFrame.js': chunk('AppFrame.js', [`${SRC}/app/AppFrame.tsx`], {
        facadeModuleId: `${SRC}/app/AppFrame.tsx`,
        imports: ['shared.js'],
      }),
      'shared.js': chunk('shared.js', [`${NM}/@mantine/core/esm/index.mjs`]),
      'Viewer.js': chunk('Viewer.js', [`${SRC}/viewer/workbench/Viewer.tsx`], {
        facadeModuleId: `${SRC}/viewer/workbench/Viewer.tsx`,
        imports: ['shared.js'],
      }),
      // The browser-check build's second page is an entry of its own.
      'harness.js': chunk('harness.js', [`${SRC}/testing/harness.tsx`], {
        isEntry: true,
        facadeModuleId: '/app/web/e2e/harness.html',
      }),
      'style.css': { type: 'asset' as const },
    };
    const names = firstPaintChunks(bundle, SRC, HTML).map((loaded) => loaded.fileName);
    expect(names.sort()).toEqual(['AppFrame.js', 'index.js', 'react.js', 'shared.js']);
  });

  it.each([
    [`${SRC}/app/main/EmptyWorkbench.tsx`, false],
    [`${SRC}/app/rail/QuickAccessRail.tsx`, false],
    [`${SRC}/tools/merge/index.ts`, false],
    [`${SRC}/engines/pdfium/pdfiumEngine.ts`, false],
    [`${NM}/@mantine/core/esm/components/Button/Button.mjs`, false],
    [`${NM}/@embedpdf/pdfium/dist/pdfium.wasm?url`, false],
    ['\0vite/preload-helper.js', false],
    [`${SRC}/viewer/workbench/Viewer.tsx`, true],
    [`${SRC}/pageEditor/ui/PageTracks.tsx`, true],
    [`${SRC}/fileEditor/FileEditor.tsx`, true],
    [`${SRC}/textEditor/workbench/TextEditor.tsx`, true],
    [`${SRC}/tools/merge/Panel.tsx`, true],
    [`${SRC}/tools/merge/operation.ts`, true],
    [`${SRC}/tools/compare/view/CompareView.tsx`, true],
    [`${SRC}/signing/workspace/SigningWorkspace.tsx`, true],
    [`${SRC}/automation/AutomationView.tsx`, true],
    [`${SRC}/settings/SettingsPage.tsx`, true],
    [`${SRC}/library/FileSidebar.tsx`, true],
    [`${SRC}/picker/PickerProviders.tsx`, false],
    [`${SRC}/picker/PickerPanel.tsx`, true],
    [`${SRC}/picker/ToolPicker.tsx`, true],
    [`${SRC}/onboarding/tours/TourOrchestrationProvider.tsx`, false],
    [`${SRC}/onboarding/tours/ToursBlock.tsx`, true],
    [`${NM}/@embedpdf/pdfium/dist/index.browser.js`, true],
    [`${NM}/pdfjs-dist/build/pdf.mjs`, true],
    [`${NM}/@dnd-kit/core/dist/core.esm.js`, true],
    [`${NM}/react-markdown/index.js`, true],
    [`${NM}/axios/lib/axios.js`, true],
    [`${NM}/@tanstack/query-core/build/modern/index.js`, false],
  ])('%s before the first paint is a fault: %s', (id, fault) => {
    expect(firstPaintFaults([id], SRC)).toEqual(fault ? [id] : []);
  });

  it('names for the page what the frame loads beyond the entry, its styles included, each once', () => {
    const bundle = {
      'index.js': chunk('index.js', [`${SRC}/main.tsx`], {
        isEntry: true,
        facadeModuleId: HTML,
        imports: ['react.js'],
      }),
      'react.js': chunk('react.js', [`${NM}/react/index.js`]),
      'AppFrame.js': chunk('AppFrame.js', [`${SRC}/app/AppFrame.tsx`], {
        facadeModuleId: `${SRC}/app/AppFrame.tsx`,
        imports: ['react.js', 'shared.js'],
        viteMetadata: { importedCss: new Set(['AppFrame.css']) },
      }),
      'shared.js': chunk('shared.js', [`${NM}/@mantine/core/esm/index.mjs`], {
        viteMetadata: { importedCss: new Set(['AppFrame.css', 'shared.css']) },
      }),
      'Viewer.js': chunk('Viewer.js', [`${SRC}/viewer/workbench/Viewer.tsx`], {
        facadeModuleId: `${SRC}/viewer/workbench/Viewer.tsx`,
        imports: ['shared.js'],
      }),
    };
    expect(frameModuleAddresses(bundle, SRC, HTML, '/assets/')).toEqual([
      '/assets/AppFrame.js',
      '/assets/AppFrame.css',
      '/assets/shared.js',
      '/assets/shared.css',
    ]);
    // A page built without the frame (the phone pages' own build, a harness) gets no hint.
    expect(frameModuleAddresses({ 'react.js': bundle['react.js'] }, SRC, HTML)).toEqual([]);
  });

  it("leaves the frame's chunks out of what the loader preloads when the frame is imported, as the page asked for them", () => {
    const bundle = {
      'assets/AppFrame.js': chunk('assets/AppFrame.js', [`${SRC}/app/AppFrame.tsx`], {
        facadeModuleId: `${SRC}/app/AppFrame.tsx`,
      }),
      'assets/Viewer.js': chunk('assets/Viewer.js', [`${SRC}/viewer/workbench/Viewer.tsx`], {
        facadeModuleId: `${SRC}/viewer/workbench/Viewer.tsx`,
      }),
    };
    const resolve = frameImportDependencies(bundle, SRC);
    const deps = ['assets/AppFrame.js', 'assets/shared.js'];
    expect(resolve('assets/AppFrame.js', deps, { hostId: 'assets/index.js', hostType: 'js' })).toEqual([]);
    // Other lazy modules, and the page's own tags, keep their preloads.
    expect(resolve('assets/Viewer.js', deps, { hostId: 'assets/AppFrame.js', hostType: 'js' })).toEqual(deps);
    expect(resolve('assets/AppFrame.js', deps, { hostId: 'index.html', hostType: 'html' })).toEqual(deps);
  });
});
