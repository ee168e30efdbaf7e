// A page with the tool picker and the search box over a registry the browser
// tests choose, for what only a real layout engine can tell (lazy blocks, name
// fitting, the search list's geometry).
import { Button, Modal, TextInput } from '@mantine/core';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';

import { FileProviders } from '../../files/FileProviders';
import { WorkbenchBarProvider } from '../../services/workbench/WorkbenchBarProvider';
import { NavigationProvider } from '../../services/navigation/NavigationProvider';
import { FileModelFrameFiles } from '../../services/seams/frameFiles';
import { ToolWorkflowProvider } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { initI18n } from '../../i18n/i18n';
import { SuperSearchBox } from '../../search/SuperSearchBox';
import { HotkeyProvider } from '../../shortcuts/HotkeyProvider';
import { ToolRegistryFixtureProvider } from '../../testing/toolRegistryFixture';
import { REGULAR_TOOL_IDS } from '../../services/toolRegistry/toolIds';
import { SUBCATEGORY_IDS } from '../../services/toolRegistry/subcategories';
import type { ToolPanelProps, ToolRegistry } from '../../services/toolRegistry/types';
import { PreferencesProvider } from '../../ui/preferences/PreferencesProvider';
import { ThemeProvider } from '../../ui/preferences/ThemeProvider';
import { FavoritesProvider } from '../FavoritesProvider';
import { PickerPanel } from '../PickerPanel';
import { BenchPickerSlot, builtRegistry, precomputedSearch } from './pickerBench';

function Panel(props: ToolPanelProps) {
  void props;
  return <p>Settings</p>;
}

/** Every regular tool, spread over the groups, a few with very long names. */
export function wideRegistry(): ToolRegistry {
  const registry: ToolRegistry = {};
  REGULAR_TOOL_IDS.forEach((id, index) => {
    const long = index % 9 === 4;
    registry[id] = {
      icon: null,
      name: long ? `Remove Annotations And Hidden Comments From Every Page ${index}` : `Tool ${id}`,
      description: `What ${id} does`,
      component: Panel,
      categoryId: index < 4 ? 'recommendedTools' : 'standardTools',
      subcategoryId: SUBCATEGORY_IDS[index % SUBCATEGORY_IDS.length]!,
      endpoints: [],
      automationSettings: null,
      synonyms: [],
    };
  });
  return registry;
}

function DialogOpener() {
  const [opened, setOpened] = useState(false);
  return (
    <>
      <Button onClick={() => setOpened(true)}>Open dialog</Button>
      <Modal opened={opened} onClose={() => setOpened(false)} title="A dialog">
        <TextInput label="Inside the dialog" />
      </Modal>
    </>
  );
}

export function mountPickerHarness(container: HTMLElement): void {
  initI18n();
  const params = new URLSearchParams(window.location.search);
  // "?dir=rtl" lays the page out right to left, as a right-to-left language would.
  document.documentElement.dir = params.get('dir') === 'rtl' ? 'rtl' : 'ltr';
  // The benchmark's switches: "?registry=built", "?search=precomputed", "?picker=bench".
  const registry = params.get('registry') === 'built' ? builtRegistry() : wideRegistry();
  const search = params.get('search') === 'precomputed' ? precomputedSearch : undefined;
  createRoot(container).render(
    <QueryClientProvider client={new QueryClient()}>
      <BrowserRouter>
        <PreferencesProvider>
          <ThemeProvider>
            <FileProviders>
              <FileModelFrameFiles>
                <ToolRegistryFixtureProvider registry={registry}>
                  <NavigationProvider>
                    <ToolWorkflowProvider>
                      <HotkeyProvider>
                        <FavoritesProvider>
                          <WorkbenchBarProvider>
                            <div style={{ display: 'flex', height: '100vh' }}>
                              <nav
                                className="vq-rail"
                                style={{ width: 72, flex: 'none' }}
                                aria-label="Rail"
                              />
                              <main style={{ flex: 1, minWidth: 0 }}>
                                <SuperSearchBox search={search} />
                                <DialogOpener />
                              </main>
                              <aside className="vq-tool-panel" style={{ width: '18.5rem', flex: 'none' }}>
                                {params.get('picker') === 'bench' ? <BenchPickerSlot /> : <PickerPanel />}
                              </aside>
                            </div>
                          </WorkbenchBarProvider>
                        </FavoritesProvider>
                      </HotkeyProvider>
                    </ToolWorkflowProvider>
                  </NavigationProvider>
                </ToolRegistryFixtureProvider>
              </FileModelFrameFiles>
            </FileProviders>
          </ThemeProvider>
        </PreferencesProvider>
      </BrowserRouter>
    </QueryClientProvider>,
  );
}
