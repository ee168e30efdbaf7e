import './docs.css';

import { ActionIcon, Badge, Collapse, Group, NavLink, Stack, Text, Title, Tooltip } from '@mantine/core';
import { Check, Copy } from 'lucide-react';
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Components } from 'react-markdown';
import { useLocation, useNavigate } from 'react-router';

import { openExternalTab } from '../boot/desktop';
import { Markdown } from '../ui/Markdown';
import { extractHeadings, type DocHeading } from './headings';
import { MANUAL, type ManualPage } from './manual';

const COPIED_MS = 1_500;
const FIRST_PAGE = MANUAL.nav[0]!.items[0]!.id;

function CopyButton({ text }: { text: string }) {
  const { t } = useTranslation();
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = window.setTimeout(() => setCopied(false), COPIED_MS);
    return () => window.clearTimeout(timer);
  }, [copied]);
  const label = copied ? t('docs.copied', 'Copied!') : t('docs.copy', 'Copy');
  return (
    <Tooltip label={label} withArrow opened={copied || undefined}>
      <ActionIcon
        className="vq-docs-copy"
        variant="subtle"
        aria-label={label}
        onClick={() => {
          void navigator.clipboard
            ?.writeText(text)
            .then(() => setCopied(true))
            .catch(() => undefined);
        }}
      >
        {copied ? <Check size={16} /> : <Copy size={16} />}
      </ActionIcon>
    </Tooltip>
  );
}

function textOf(children: ReactNode): string {
  if (typeof children === 'string' || typeof children === 'number') return String(children);
  if (Array.isArray(children)) return children.map(textOf).join('');
  if (children && typeof children === 'object' && 'props' in children) {
    return textOf((children as { props: { children?: ReactNode } }).props.children);
  }
  return '';
}

function useMarkdownComponents(headings: DocHeading[], showPage: (id: string) => void): Components {
  return useMemo(() => {
    const anchorAt = (line: number | undefined) => headings.find((heading) => heading.line === line)?.anchor;
    return {
      h2: ({ node, children }) => <h2 id={anchorAt(node?.position?.start.line)}>{children}</h2>,
      h3: ({ node, children }) => <h3 id={anchorAt(node?.position?.start.line)}>{children}</h3>,
      pre: ({ children }) => (
        <div className="vq-docs-code">
          <pre>{children}</pre>
          <CopyButton text={textOf(children).replace(/\n$/, '')} />
        </div>
      ),
      a: ({ href, children }) => (
        <a
          href={href}
          onClick={(event) => {
            event.preventDefault();
            if (!href) return;
            if (href.startsWith('#doc:')) showPage(href.slice('#doc:'.length));
            else if (href.startsWith('#')) document.getElementById(href.slice(1))?.scrollIntoView();
            else void openExternalTab(href);
          }}
        >
          {children}
        </a>
      ),
    };
  }, [headings, showPage]);
}

/** Links between manual pages are written "doc:<page id>"; they become in-page addresses. */
function withPageLinks(markdown: string): string {
  return markdown.replace(/\]\(doc:([^)\s]+)\)/g, '](#doc:$1)');
}

function ManualNavigation({ current, onShow }: { current: ManualPage; onShow: (id: string) => void }) {
  const { t } = useTranslation();
  const [opened, setOpened] = useState<Record<string, boolean>>({});
  return (
    <Stack gap={4} className="vq-docs-nav" component="nav" aria-label={t('docs.manual', 'Manual')}>
      {MANUAL.nav.map((section, index) => {
        const alwaysOpen = index === 0 || section.id === current.section;
        const open = alwaysOpen || opened[section.id] === true;
        return (
          <div key={section.id}>
            <NavLink
              label={section.label}
              rightSection={index === 0 ? null : <Badge size="xs">{section.items.length}</Badge>}
              opened={open}
              onClick={() => !alwaysOpen && setOpened((all) => ({ ...all, [section.id]: !open }))}
              fw={600}
            />
            <Collapse in={open}>
              {section.items.map((item) => (
                <NavLink
                  key={item.id}
                  label={item.label}
                  pl="lg"
                  active={item.id === current.id}
                  href={`#${item.id}`}
                  onClick={(event) => {
                    event.preventDefault();
                    onShow(item.id);
                  }}
                />
              ))}
            </Collapse>
          </div>
        );
      })}
    </Stack>
  );
}

/** The built-in manual at "/docs#<page id>". */
export default function DocsPage() {
  const { t } = useTranslation();
  const location = useLocation();
  const navigate = useNavigate();
  const wanted = decodeURIComponent(location.hash.replace(/^#/, ''));
  const current = MANUAL.docs[wanted] ?? MANUAL.docs[FIRST_PAGE]!;
  const headings = useMemo(() => extractHeadings(current.markdown), [current]);
  const showPage = useMemo(
    () => (id: string) => {
      if (MANUAL.docs[id]) void navigate({ pathname: '/docs', hash: id });
    },
    [navigate],
  );
  const components = useMarkdownComponents(headings, showPage);

  useEffect(() => {
    document.querySelector('.vq-docs-page')?.scrollTo({ top: 0 });
  }, [current.id]);

  return (
    <div className="vq-docs">
      <ManualNavigation current={current} onShow={showPage} />
      <article className="vq-docs-page" aria-labelledby="vq-docs-title">
        <Text size="sm" c="dimmed">
          {current.description}
        </Text>
        <div className="vq-docs-markdown" id="vq-docs-title">
          <Markdown components={components}>{withPageLinks(current.markdown)}</Markdown>
        </div>
      </article>
      {headings.length > 0 && (
        <aside className="vq-docs-toc" aria-label={t('docs.contents', 'On this page')}>
          <Title order={2} size="h6" mb="xs">
            {t('docs.contents', 'On this page')}
          </Title>
          <Group gap={2} component="ul" className="vq-docs-toc-list">
            {headings.map((heading) => (
              <li key={heading.anchor} data-depth={heading.depth}>
                <a
                  href={`#${heading.anchor}`}
                  onClick={(event) => {
                    event.preventDefault();
                    document.getElementById(heading.anchor)?.scrollIntoView({ behavior: 'smooth' });
                  }}
                >
                  {heading.text}
                </a>
              </li>
            ))}
          </Group>
        </aside>
      )}
    </div>
  );
}
