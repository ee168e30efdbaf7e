import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';

import { useAppConfig } from '../../server/AppConfigProvider';
import { useToolRegistry } from '../../services/toolRegistry/toolRegistryContext';
import { useNavigationState } from '../../services/navigation/NavigationProvider';
import { computePageMeta } from './pageMeta';

interface Saved {
  title: string;
  description: string | null;
  tags: Map<string, string | null>;
}

function metaElement(attribute: 'name' | 'property', key: string, create: boolean): HTMLMetaElement | null {
  const found = document.head.querySelector<HTMLMetaElement>(`meta[${attribute}="${key}"]`);
  if (found || !create) return found;
  const element = document.createElement('meta');
  element.setAttribute(attribute, key);
  document.head.appendChild(element);
  return element;
}

/** Keeps the title and tags of the page in step with the path and tool; puts the old ones back on unmount. */
export function usePageMeta(): void {
  const { t, i18n } = useTranslation();
  const { pathname } = useLocation();
  const { config } = useAppConfig();
  const { selectedTool } = useNavigationState();
  const { getToolById } = useToolRegistry();
  const saved = useRef<Saved | null>(null);

  useEffect(() => {
    saved.current = {
      title: document.title,
      description: metaElement('name', 'description', false)?.content ?? null,
      tags: new Map(),
    };
    return () => {
      const before = saved.current;
      if (!before) return;
      document.title = before.title;
      const description = metaElement('name', 'description', false);
      if (before.description === null) description?.remove();
      else if (description) description.content = before.description;
      for (const [key, value] of before.tags) {
        const element = metaElement('property', key, false);
        if (value === null) element?.remove();
        else if (element) element.content = value;
      }
    };
  }, []);

  const tool = getToolById(selectedTool);
  const toolName = tool?.name;
  const toolDescription = tool?.description;
  useEffect(() => {
    const meta = computePageMeta({
      pathname,
      language: i18n.language || 'en-US',
      appName: typeof config?.appNameNavbar === 'string' ? config.appNameNavbar : undefined,
      tool: toolName ? { name: toolName, description: toolDescription ?? '' } : null,
      defaultDescription: t(
        'app.description',
        'A free, private PDF editor you can run on any infrastructure.',
      ),
      baseUrl:
        typeof config?.baseUrl === 'string' && config.baseUrl ? config.baseUrl : window.location.origin,
    });
    document.title = meta.title;
    metaElement('name', 'description', true)!.content = meta.description;
    for (const [key, value] of Object.entries(meta.tags)) {
      const existing = metaElement('property', key, false);
      if (saved.current && !saved.current.tags.has(key))
        saved.current.tags.set(key, existing?.content ?? null);
      metaElement('property', key, true)!.content = value;
    }
  }, [pathname, i18n.language, config, toolName, toolDescription, t]);
}
