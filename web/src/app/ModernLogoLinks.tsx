import { useEffect } from 'react';

const LINKS: ReadonlyArray<{ rel: string; href: string; type?: string }> = [
  { rel: 'icon', href: '/modern-logo/favicon.svg', type: 'image/svg+xml' },
  { rel: 'apple-touch-icon', href: '/modern-logo/apple-touch-icon.svg' },
  { rel: 'manifest', href: '/modern-logo/manifest.webmanifest' },
];

/** Keeps the page's icon, touch icon and manifest links on the product's artwork. */
export function ModernLogoLinks() {
  useEffect(() => {
    for (const { rel, href, type } of LINKS) {
      let link = document.head.querySelector<HTMLLinkElement>(`link[rel="${rel}"]`);
      if (!link) {
        link = document.createElement('link');
        link.rel = rel;
        document.head.appendChild(link);
      }
      if (link.getAttribute('href') !== href) link.setAttribute('href', href);
      if (type) link.type = type;
    }
  }, []);
  return null;
}
