// Renders a tool panel inside the real file model and the frame's providers,
// with the fixture registry; the probe hands the test the actions it drives.
import { MantineProvider } from '@mantine/core';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, configure, render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter } from 'react-router';

import { FileContextProvider } from '../../files/model/FileContextProvider';
import { useFileActions, useFileSelectors } from '../../files/model/hooks';
import {
  NavigationProvider,
  useNavigationActions,
  useNavigationState,
} from '../../services/navigation/NavigationProvider';
import { FileModelFrameFiles, useFrameFiles } from '../../services/seams/frameFiles';
import { ToolWorkflowProvider } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { APP_CONFIG_QUERY_KEY, AppConfigProvider } from '../../server/AppConfigProvider';
import { ToolRegistryFixtureProvider } from '../../testing/toolRegistryFixture';
import type { EndpointAvailabilityMap } from '../../services/toolRegistry/types';
import { PreferencesProvider } from '../../ui/preferences/PreferencesProvider';

// A run goes through the real file model; on a loaded machine give conditions time.
configure({ asyncUtilTimeout: 10_000 });

export interface ToolHarnessProbe {
  actions: ReturnType<typeof useFileActions>;
  selectors: ReturnType<typeof useFileSelectors>;
  navigation: ReturnType<typeof useNavigationActions>;
  workbench: string;
  frame: ReturnType<typeof useFrameFiles>;
}

function Probe({ into }: { into: { current: ToolHarnessProbe | null } }) {
  into.current = {
    actions: useFileActions(),
    selectors: useFileSelectors(),
    navigation: useNavigationActions(),
    workbench: useNavigationState().workbench,
    frame: useFrameFiles(),
  };
  return null;
}

export function renderTool(ui: ReactNode, options: { endpointAvailability?: EndpointAvailabilityMap } = {}) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  queryClient.setQueryData(APP_CONFIG_QUERY_KEY, {});
  const probe: { current: ToolHarnessProbe | null } = { current: null };
  const view = render(
    <QueryClientProvider client={queryClient}>
      <MemoryRouter>
        <PreferencesProvider>
          <MantineProvider env="test">
            <AppConfigProvider>
              <FileContextProvider enablePersistence={false}>
                <FileModelFrameFiles>
                  <ToolRegistryFixtureProvider endpointAvailability={options.endpointAvailability ?? {}}>
                    <NavigationProvider>
                      <ToolWorkflowProvider>
                        <Probe into={probe} />
                        {ui}
                      </ToolWorkflowProvider>
                    </NavigationProvider>
                  </ToolRegistryFixtureProvider>
                </FileModelFrameFiles>
              </FileContextProvider>
            </AppConfigProvider>
          </MantineProvider>
        </PreferencesProvider>
      </MemoryRouter>
    </QueryClientProvider>,
  );
  const get = () => {
    if (!probe.current) throw new Error('The tool harness has not rendered');
    return probe.current;
  };
  return {
    ...view,
    probe: get,
    /** Opens PDFs on the workbench, selected. */
    addPdfs: async (...names: string[]) => {
      const files = names.map((name) => new File(['%PDF-1.4\n%%EOF\n'], name, { type: 'application/pdf' }));
      await act(async () => {
        await get().actions.addFiles(files, { selectFiles: true });
      });
      return get().selectors.getFiles();
    },
  };
}
