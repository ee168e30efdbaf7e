import './settings.css';

import { ActionIcon, Group, NavLink, Stack, Text, Title } from '@mantine/core';
import { useMediaQuery } from '@mantine/hooks';
import { ArrowLeft, CircleQuestionMark, SlidersHorizontal, X } from 'lucide-react';
import { Suspense, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation, useNavigate } from 'react-router';

import { NARROW_QUERY } from '../services/workbench/narrowQuery';
import { searchBoxSlot } from '../services/workbench/workbenchViews';
import { InfoTooltip } from '../ui/shared/lazyShared';
import { AboutSection } from './AboutSection';
import { GeneralSection } from './GeneralSection';
import { takeSettingsOrigin } from './settingsOrigin';
import { resolveSettingsSection, sectionNameOf, type SettingsSectionKey } from './settingsSections';
import { useAnchorScroll } from './useAnchorScroll';

interface SectionInfo {
  key: SettingsSectionKey;
  group: string;
  label: string;
  description: string;
  icon: React.ReactNode;
  blocks: Array<{ id: string; label: string }>;
}

function useSections(): SectionInfo[] {
  const { t } = useTranslation();
  return [
    {
      key: 'general',
      group: t('settings.group.preferences', 'Preferences'),
      label: t('settings.general.title', 'General'),
      description: t('settings.general.description', 'How the application looks and behaves for you.'),
      icon: <SlidersHorizontal size={18} />,
      blocks: [
        { id: 'appearance', label: t('settings.general.appearance', 'Appearance') },
        { id: 'editor-defaults', label: t('settings.general.editorDefaults', 'Editor defaults') },
        { id: 'downloads', label: t('settings.general.downloads', 'Downloads') },
        { id: 'hotkeys', label: t('settings.general.hotkeys', 'Keyboard Shortcuts') },
      ],
    },
    {
      key: 'about',
      group: t('settings.group.about', 'About'),
      label: t('settings.about.title', 'About'),
      description: t('settings.about.description', 'Legal information and the licenses of this build.'),
      icon: <CircleQuestionMark size={18} />,
      blocks: [],
    },
  ];
}

/** The settings page at "/settings/<section>#<anchor>". */
export default function SettingsPage() {
  const { t } = useTranslation();
  const location = useLocation();
  const navigate = useNavigate();
  const narrow = useMediaQuery(NARROW_QUERY, false, { getInitialValueInEffect: false });
  const sections = useSections();
  const SearchBox = searchBoxSlot.use();
  const anchor = decodeURIComponent(location.hash.replace(/^#/, ''));
  const target = resolveSettingsSection(sectionNameOf(location.pathname), anchor);
  const [showNavigation, setShowNavigation] = useState(false);

  const redirectTo =
    target.kind === 'redirect'
      ? `/settings/${target.section}${location.search}${target.hash ? `#${target.hash}` : ''}`
      : null;
  useEffect(() => {
    if (redirectTo) void navigate(redirectTo, { replace: true });
  }, [redirectTo, navigate]);

  useEffect(() => {
    const onNavigate = (event: Event) => {
      const key = (event as CustomEvent<{ key?: unknown }>).detail?.key;
      if (typeof key === 'string') void navigate(`/settings/${encodeURIComponent(key)}`);
    };
    window.addEventListener('appConfig:navigate', onNavigate);
    return () => window.removeEventListener('appConfig:navigate', onNavigate);
  }, [navigate]);

  useAnchorScroll(target.kind === 'show' && anchor ? anchor : null);

  if (target.kind === 'redirect') return null;
  const current = sections.find((section) => section.key === target.section) ?? sections[0]!;
  const close = () => void navigate(takeSettingsOrigin(), { replace: true });

  const navigationColumn = (
    <Stack
      className="vq-settings-nav"
      gap={4}
      p="sm"
      component="nav"
      aria-label={t('settings.title', 'Settings')}
    >
      <Group justify="space-between">
        <Title order={1} size="h3">
          {t('settings.title', 'Settings')}
        </Title>
        <ActionIcon variant="subtle" aria-label={t('settings.close', 'Close settings')} onClick={close}>
          <X size={18} />
        </ActionIcon>
      </Group>
      {[...new Set(sections.map((section) => section.group))].map((group) => (
        <Stack key={group} gap={2}>
          <Text size="xs" c="dimmed" tt="uppercase" mt="sm">
            {group}
          </Text>
          {sections
            .filter((section) => section.group === group)
            .map((section) => (
              <NavLink
                key={section.key}
                label={section.label}
                leftSection={section.icon}
                active={section.key === current.key}
                opened={section.key === current.key && section.blocks.length > 1}
                onClick={() => {
                  setShowNavigation(false);
                  void navigate(`/settings/${section.key}`);
                }}
              >
                {section.blocks.length > 1 &&
                  section.blocks.map((block) => (
                    <NavLink
                      key={block.id}
                      label={block.label}
                      href={`#${block.id}`}
                      onClick={(event) => {
                        event.preventDefault();
                        void navigate(
                          { pathname: location.pathname, search: location.search, hash: block.id },
                          { replace: true },
                        );
                      }}
                    />
                  ))}
              </NavLink>
            ))}
        </Stack>
      ))}
    </Stack>
  );

  const content = (
    <div className="vq-settings-content">
      <Stack p="lg" gap="md" maw={860}>
        {SearchBox && <SearchBox />}
        <Group gap="xs">
          {narrow && (
            <ActionIcon
              variant="subtle"
              aria-label={t('settings.back', 'Back')}
              onClick={() => setShowNavigation(true)}
            >
              <ArrowLeft size={18} />
            </ActionIcon>
          )}
          <Title order={2}>{current.label}</Title>
          <Suspense fallback={null}>
            <InfoTooltip label={current.description} />
          </Suspense>
        </Group>
        {current.key === 'general' ? <GeneralSection anchor={anchor} /> : <AboutSection anchor={anchor} />}
      </Stack>
    </div>
  );

  return (
    <div className="vq-settings">
      {(!narrow || showNavigation) && navigationColumn}
      {(!narrow || !showNavigation) && content}
    </div>
  );
}
