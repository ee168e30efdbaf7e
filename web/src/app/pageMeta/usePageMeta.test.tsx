import { act, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { i18next } from '../../i18n/i18n';
import { renderInFrame } from '../../testing/frameHarness';
import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import { computePageMeta } from './pageMeta';
import { usePageMeta } from './usePageMeta';

// Rendering with the whole provider tree is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

let select: (id: 'split') => void = () => undefined;
function Probe() {
  usePageMeta();
  select = useNavigationActions().setSelectedTool;
  return null;
}

const property = (key: string) =>
  document.head.querySelector(`meta[property="${key}"]`)?.getAttribute('content');

describe('page title and tags', () => {
  beforeEach(() => {
    document.title = 'Before';
    document.head.querySelectorAll('meta').forEach((meta) => meta.remove());
    const existing = document.createElement('meta');
    existing.setAttribute('property', 'og:type');
    existing.content = 'article';
    document.head.appendChild(existing);
  });
  afterEach(async () => {
    await i18next.changeLanguage('en-US');
  });

  it('uses the English page text of the path, and puts the old title and tags back on unmount', async () => {
    const view = renderInFrame(<Probe />, {
      route: '/pdf-to-word',
      config: { appNameNavbar: 'Quire Server' },
    });
    await waitFor(() => expect(document.title).toBe('PDF to Word Converter - Quire Server'));
    expect(property('og:description')).toBe('Turn a PDF into an editable Word document.');
    expect(property('og:url')).toBe(`${window.location.origin}/pdf-to-word`);
    view.unmount();
    expect(document.title).toBe('Before');
    expect(property('og:type')).toBe('article');
    expect(property('og:title')).toBeUndefined();
  });

  it('uses the translated tool name outside English', () => {
    const meta = computePageMeta({
      pathname: '/split',
      language: 'de-DE',
      appName: undefined,
      tool: { name: 'Teilen', description: 'PDF teilen' },
      defaultDescription: 'x',
      baseUrl: 'https://quire.example/',
    });
    expect(meta.title).toBe('Teilen - Vasten Quire');
    expect(meta.tags['og:locale']).toBe('de_DE');
    expect(meta.tags['og:url']).toBe('https://quire.example/split');
  });

  it('falls back to the selected tool, then to the name alone', async () => {
    const view = renderInFrame(<Probe />, { route: '/' });
    await waitFor(() => expect(document.title).toBe('Vasten Quire'));
    act(() => select('split'));
    await waitFor(() => expect(document.title).toBe('Split - Vasten Quire'));
    view.unmount();
  });
});
