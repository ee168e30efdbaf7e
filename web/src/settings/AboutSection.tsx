import { Anchor, Stack, Text } from '@mantine/core';
import { useQuery } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';

import { openExternalTab } from '../boot/desktop';
import { apiClient } from '../server/apiClient';
import { useAppConfig } from '../server/AppConfigProvider';
import { useUpdateState } from '../update/updateStore';
import { legalLinks, type LegalKey } from './legalLinks';
import {
  BACKEND_LICENSES_FILE,
  BundledTextFile,
  FRONTEND_LICENSES_FILE,
  LicenseTableView,
} from './LicenseBlocks';
import { SettingsBlock } from './SettingsBlock';
import { toursBlockSlot } from './settingsSlots';

async function fetchFooterInfo(): Promise<Record<string, unknown> | null> {
  try {
    const reply = await apiClient.get<Record<string, unknown>>('/api/v1/ui-data/footer-info', {
      suppressErrorToast: true,
      skipAuthRedirect: true,
    });
    return reply.data && typeof reply.data === 'object' ? reply.data : null;
  } catch {
    return null;
  }
}

export function AboutSection({ anchor }: { anchor: string }) {
  const { t } = useTranslation();
  const { config } = useAppConfig();
  const Tours = toursBlockSlot.use();
  // The running build's version, as the shell reports it.
  const { currentVersion } = useUpdateState();
  const { data: footer } = useQuery({
    queryKey: ['editor', 'footerInfo'],
    queryFn: fetchFooterInfo,
    retry: false,
    staleTime: Infinity,
  });
  const links = legalLinks(config, footer ?? null);
  const labels: Record<LegalKey, string> = {
    privacyPolicy: t('legal.privacy', 'Privacy Policy'),
    termsAndConditions: t('legal.terms', 'Terms and Conditions'),
    accessibilityStatement: t('legal.accessibility', 'Accessibility'),
    cookiePolicy: t('legal.cookie', 'Cookie Preferences'),
    impressum: t('legal.impressum', 'Impressum'),
  };

  const licenceBlocks = [
    {
      id: 'license',
      title: t('settings.about.licenseBlock', 'License'),
      content: (
        <>
          <BundledTextFile file="NOTICE.txt" />
          <BundledTextFile file="LICENSE.txt" />
        </>
      ),
    },
    {
      id: 'third-party-notices',
      title: t('settings.about.thirdPartyNotices', 'Third-party notices'),
      content: <BundledTextFile file="THIRD_PARTY_NOTICES.txt" />,
    },
    {
      id: 'frontendThirdPartyLicenses',
      title: t('settings.about.appLicenses', 'App component licenses'),
      content: <LicenseTableView file={FRONTEND_LICENSES_FILE} />,
    },
    {
      id: 'backendThirdPartyLicenses',
      title: t('settings.about.serverLicenses', 'PDF server component licenses'),
      content: <LicenseTableView file={BACKEND_LICENSES_FILE} />,
    },
  ];

  return (
    <Stack gap="md">
      {currentVersion && (
        <SettingsBlock id="version" title={t('quickNav.home', 'Vasten Quire')}>
          <Text data-testid="about-version">
            {t('settings.about.appVersion', 'Version {{version}}', { version: currentVersion })}
          </Text>
        </SettingsBlock>
      )}
      {Tours && <Tours />}
      {/* Only the documents the configuration names: a build without any has nothing to show here. */}
      {links.length > 0 && (
        <SettingsBlock id="legal" title={t('settings.about.legal', 'Legal')}>
          {links.map(({ key, href }) => (
            <Anchor
              key={key}
              href={href}
              target="_blank"
              rel="noopener noreferrer"
              onClick={(event) => {
                event.preventDefault();
                void openExternalTab(href);
              }}
            >
              {labels[key]}
            </Anchor>
          ))}
        </SettingsBlock>
      )}
      {licenceBlocks.map((block) => (
        <SettingsBlock
          key={block.id}
          id={block.id}
          title={block.title}
          collapsible
          initiallyOpen={anchor === block.id}
        >
          {block.content}
        </SettingsBlock>
      ))}
    </Stack>
  );
}
