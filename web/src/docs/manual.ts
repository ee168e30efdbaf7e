import externalTools from './pages/install/external-tools.md?raw';
import credits from './pages/about/credits.md?raw';
import gettingStarted from './pages/getting-started.md?raw';
import desktop from './pages/install/desktop.md?raw';
import server from './pages/install/server.md?raw';
import tools from './pages/tools.md?raw';

export interface ManualNavSection {
  id: string;
  label: string;
  /** Lucide icon name. */
  icon: string;
  items: Array<{ id: string; label: string }>;
}

export interface ManualPage {
  id: string;
  title: string;
  description: string;
  section: string;
  markdown: string;
}

export interface Manual {
  nav: ManualNavSection[];
  docs: Record<string, ManualPage>;
}

const page = (
  id: string,
  section: string,
  title: string,
  description: string,
  markdown: string,
): ManualPage => ({
  id,
  section,
  title,
  description,
  markdown,
});

const PAGES = [
  page(
    'getting-started',
    'overview',
    'Getting started',
    'Open files, choose a tool and read.',
    gettingStarted,
  ),
  page('tools', 'overview', 'Tools', 'What the groups of tools do.', tools),
  page('install/desktop', 'install', 'Desktop', 'Install and update the application on Debian.', desktop),
  page('install/server', 'install', 'Processing server', 'The server the tools run on.', server),
  page('install/external-tools', 'install', 'External tools', 'Programs some tools need.', externalTools),
  page('about/credits', 'about', 'Credits', 'The projects this application builds on.', credits),
];

const SECTIONS = [
  { id: 'overview', label: 'Overview', icon: 'book-open' },
  { id: 'install', label: 'Install', icon: 'download' },
  { id: 'about', label: 'About', icon: 'circle-question-mark' },
];

/** The built-in manual: its navigation and its pages by id. */
export const MANUAL: Manual = {
  nav: SECTIONS.map((section) => ({
    ...section,
    items: PAGES.filter((entry) => entry.section === section.id).map((entry) => ({
      id: entry.id,
      label: entry.title,
    })),
  })),
  docs: Object.fromEntries(PAGES.map((entry) => [entry.id, entry])),
};
