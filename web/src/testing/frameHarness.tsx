// Renders frame pieces inside the providers they need, with the fixture registry,
// a given server configuration and an in-memory address bar.
import { MantineProvider } from '@mantine/core';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { configure, render } from '@testing-library/react';
import { useEffect, type ReactNode } from 'react';
import {
  MemoryRouter,
  useLocation,
  useNavigate,
  useNavigationType,
  type NavigateFunction,
} from 'react-router';

import { WorkbenchBarProvider } from '../services/workbench/WorkbenchBarProvider';
import { NavigationProvider } from '../services/navigation/NavigationProvider';
import { MemoryFrameFiles } from '../services/seams/frameFiles';
import { ToolWorkflowProvider } from '../services/toolWorkflow/ToolWorkflowProvider';
import { APP_CONFIG_QUERY_KEY, AppConfigProvider, type AppConfig } from '../server/AppConfigProvider';
import type { EndpointAvailabilityMap, ToolRegistry } from '../services/toolRegistry/types';
import { PreferencesProvider } from '../ui/preferences/PreferencesProvider';
import { ToolRegistryFixtureProvider } from './toolRegistryFixture';

// Whole-tree renders are slow on a loaded machine; wait generously for conditions.
configure({ asyncUtilTimeout: 10_000 });

export interface HistoryEntry {
  path: string;
  type: string;
}

export interface FrameHarnessOptions {
  route?: string;
  config?: AppConfig;
  registry?: ToolRegistry;
  endpointAvailability?: EndpointAvailabilityMap | null;
  availabilityLoading?: boolean;
}

function HistoryProbe({
  log,
  expose,
}: {
  log: HistoryEntry[];
  expose: (navigate: NavigateFunction) => void;
}) {
  const location = useLocation();
  const type = useNavigationType();
  const navigate = useNavigate();
  useEffect(() => {
    expose(navigate);
  }, [expose, navigate]);
  useEffect(() => {
    log.push({ path: `${location.pathname}${location.search}${location.hash}`, type });
  }, [location, type, log]);
  return null;
}

export function renderInFrame(ui: ReactNode, options: FrameHarnessOptions = {}) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  queryClient.setQueryData(APP_CONFIG_QUERY_KEY, options.config ?? {});
  const history: HistoryEntry[] = [];
  const probe: { navigate: NavigateFunction | null } = { navigate: null };
  const view = render(
    <QueryClientProvider client={queryClient}>
      <MemoryRouter initialEntries={[options.route ?? '/']}>
        <PreferencesProvider>
          <MantineProvider env="test">
            <AppConfigProvider>
              <MemoryFrameFiles>
                <ToolRegistryFixtureProvider
                  registry={options.registry}
                  endpointAvailability={
                    options.endpointAvailability === undefined ? {} : options.endpointAvailability
                  }
                  loading={options.availabilityLoading ?? false}
                >
                  <NavigationProvider>
                    <ToolWorkflowProvider>
                      <WorkbenchBarProvider>
                        <HistoryProbe log={history} expose={(navigate) => (probe.navigate = navigate)} />
                        {ui}
                      </WorkbenchBarProvider>
                    </ToolWorkflowProvider>
                  </NavigationProvider>
                </ToolRegistryFixtureProvider>
              </MemoryFrameFiles>
            </AppConfigProvider>
          </MantineProvider>
        </PreferencesProvider>
      </MemoryRouter>
    </QueryClientProvider>,
  );
  /** Every address the router showed, with how it got there ("PUSH", "REPLACE", "POP"). */
  return { ...view, history, navigate: (to: string | number) => void probe.navigate?.(to as string) };
}
