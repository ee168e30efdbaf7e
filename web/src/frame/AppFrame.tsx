import { Group, Stack, Text, Title } from '@mantine/core';
import { QueryClientProvider } from '@tanstack/react-query';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { createQueryClient } from '../boot/queryClient';
import { TitleBar } from '../boot/TitleBar';
import { useWindowTitle } from '../boot/useWindowTitle';
import { FileProviders, WorkbenchFileEntry } from '../files/FileProviders';
import { useWorkbenchFiles } from '../files/model/hooks';
import { LanguageMenu } from '../i18n/LanguageMenu';
import { AppConfigProvider, useAppConfig } from '../server/AppConfigProvider';
import { useBackendHealth } from '../server/backendHealth';
import { PreferencesProvider } from '../ui/preferences/PreferencesProvider';
import { ThemeProvider } from '../ui/preferences/ThemeProvider';
import { UpdateRailButton } from '../update/UpdateRailButton';
import { ServerLanguageStep, ServerPreferenceDefaultsStep } from './ServerSettingsSteps';

function FrameContent() {
  const { t } = useTranslation();
  const { config } = useAppConfig();
  const health = useBackendHealth();
  const files = useWorkbenchFiles();
  useWindowTitle();

  return (
    <div className="app-frame" style={{ display: 'flex', minHeight: '100vh' }}>
      <WorkbenchFileEntry />
      <nav
        style={{
          width: 88,
          display: 'flex',
          flexDirection: 'column',
          justifyContent: 'flex-end',
          alignItems: 'center',
          padding: 12,
          borderRight: '1px solid var(--mantine-color-default-border)',
        }}
      >
        <UpdateRailButton />
      </nav>
      <Stack p="lg" gap="md" style={{ flex: 1 }}>
        <Group justify="space-between">
          <Title order={1}>{config?.appNameNavbar ?? 'Vasten Quire'}</Title>
          <LanguageMenu />
        </Group>
        <Text data-testid="backend-status" data-online={health.isOnline}>
          {health.isOnline ? t('backendHealth.online', 'Backend online') : health.message}
        </Text>
        <ul data-testid="opened-files">
          {files.map((file) => (
            <li key={file.id} data-type={file.type} data-file-id={file.id}>
              {file.name}
            </li>
          ))}
        </ul>
      </Stack>
    </div>
  );
}

/** The route "*": the provider tree around the application's screens. */
export default function AppFrame() {
  const [queryClient] = useState(createQueryClient);
  return (
    <QueryClientProvider client={queryClient}>
      <PreferencesProvider>
        <ThemeProvider>
          <AppConfigProvider>
            <ServerLanguageStep />
            <ServerPreferenceDefaultsStep />
            <FileProviders>
              <TitleBar>
                <FrameContent />
              </TitleBar>
            </FileProviders>
          </AppConfigProvider>
        </ThemeProvider>
      </PreferencesProvider>
    </QueryClientProvider>
  );
}
