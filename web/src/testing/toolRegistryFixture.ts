// A small registry for tests of the frame and of anything that reads tools:
// one tool of each kind the frame treats differently.
import { createElement, type ComponentType, type ReactNode } from 'react';

import { RegistryValueProvider } from '../tools/registry/RegistryValueProvider';
import type { ToolId } from '../services/toolRegistry/toolIds';
import type {
  EndpointAvailabilityMap,
  ToolPanelProps,
  ToolRegistry,
  ToolRegistryEntry,
} from '../services/toolRegistry/types';

function panel(id: ToolId) {
  const Panel: ComponentType<ToolPanelProps> = () =>
    createElement('div', { 'data-tool-panel': id }, `${id} settings`);
  Panel.displayName = `${id}Panel`;
  return Panel;
}

function entry(id: ToolId, name: string, fields: Partial<ToolRegistryEntry>): ToolRegistryEntry {
  return {
    icon: null,
    name,
    description: `${name} description`,
    component: panel(id),
    categoryId: 'standardTools',
    subcategoryId: 'general',
    endpoints: [],
    automationSettings: null,
    synonyms: [],
    ...fields,
  };
}

export function createToolRegistryFixture(): ToolRegistry {
  return {
    compress: entry('compress', 'Compress', {
      categoryId: 'recommendedTools',
      endpoints: ['compress-pdf'],
      aliases: ['/compress', '/compress-pdf'],
    }),
    merge: entry('merge', 'Merge', {
      categoryId: 'recommendedTools',
      endpoints: ['merge-pdfs'],
      aliases: ['/merge', '/merge-pdfs'],
    }),
    split: entry('split', 'Split', {
      subcategoryId: 'pageFormatting',
      endpoints: ['split-pages', 'split-pdf-by-sections'],
      aliases: ['/split', '/split-pdfs'],
    }),
    sign: entry('sign', 'Sign', {
      subcategoryId: 'signing',
      endpoints: ['sign'],
      supportsAutomate: false,
      runsInPage: true,
    }),
    certSign: entry('certSign', 'Certificate Sign', { subcategoryId: 'signing', endpoints: ['cert-sign'] }),
    pdfTextEditor: entry('pdfTextEditor', 'PDF Text Editor', {
      categoryId: 'recommendedTools',
      endpoints: ['text-editor-pdf'],
      maxFiles: 1,
      workbench: 'custom:pdfTextEditor',
      runsInPage: true,
    }),
    classify: entry('classify', 'Classify', {
      categoryId: 'advancedTools',
      subcategoryId: 'ai',
      endpoints: ['classify-and-label'],
      component: null,
      hiddenFromToolList: true,
    }),
    multiTool: entry('multiTool', 'Multi-Tool', {
      categoryId: 'recommendedTools',
      endpoints: ['multi-tool'],
      aliases: ['/multi-tool'],
      component: null,
      workbench: 'pageEditor',
      runsInPage: true,
    }),
    read: entry('read', 'Read', {
      subcategoryId: 'documentReview',
      endpoints: ['view-pdf'],
      aliases: ['/read', '/view-pdf'],
      component: null,
      workbench: 'viewer',
      runsInPage: true,
    }),
    automate: entry('automate', 'Automate', {
      categoryId: 'advancedTools',
      subcategoryId: 'automation',
      endpoints: ['automate'],
      aliases: ['/automate', '/pipeline'],
    }),
    devApi: entry('devApi', 'API', {
      categoryId: 'advancedTools',
      subcategoryId: 'developerTools',
      endpoints: ['dev-api-docs'],
      component: null,
      link: '/swagger-ui/index.html',
    }),
  };
}

interface FixtureProviderProps {
  children: ReactNode;
  registry?: ToolRegistry;
  /** The server's map; null with `loading` while it has not come. */
  endpointAvailability?: EndpointAvailabilityMap | null;
  loading?: boolean;
}

const FIXTURE = createToolRegistryFixture();

/** Provides the fixture registry (or another) with a given availability, no server asked. */
export function ToolRegistryFixtureProvider({
  children,
  registry = FIXTURE,
  endpointAvailability = {},
  loading = false,
}: FixtureProviderProps) {
  return createElement(RegistryValueProvider, {
    registry,
    endpointAvailability,
    availabilityLoading: loading,
    children,
  });
}
