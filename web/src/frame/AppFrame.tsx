import './frame.css';

import { QueryClientProvider } from '@tanstack/react-query';
import { useState } from 'react';

import { HandedOverFiles } from '../boot/HandedOverFiles';
import { createQueryClient } from '../boot/queryClient';
import { TitleBar } from '../boot/TitleBar';
import { useWindowTitle } from '../boot/useWindowTitle';
import { AppConfigProvider } from '../server/AppConfigProvider';
import { ToolRegistryProvider } from '../tools/registry/ToolRegistryProvider';
import { PreferencesProvider } from '../ui/preferences/PreferencesProvider';
import { ThemeProvider } from '../ui/preferences/ThemeProvider';
import { BannerProvider } from './BannerProvider';
import { FrameContent } from './FrameContent';
import { FrameErrorBoundary } from './FrameErrorBoundary';
import { LoginNotice } from './loginNotice/LoginNotice';
import { WorkbenchBarProvider } from './main/WorkbenchBarProvider';
import { ModernLogoLinks } from './ModernLogoLinks';
import { NavigationProvider } from './navigation/NavigationProvider';
import { UnsavedChangesDialog } from './navigation/UnsavedChangesDialog';
import { FrameFilesProvider, useFrameFiles } from './seams/frameFiles';
import { ServerLanguageStep, ServerPreferenceDefaultsStep } from './ServerSettingsSteps';
import { ToolWorkflowProvider } from './toolWorkflow/ToolWorkflowProvider';

// Until the file store exists, handed-over ids have no stored record to open.
const noStoredFile = () => Promise.resolve(null);

function HandedOverFilesIntoFrame() {
  const { addFiles } = useFrameFiles();
  return (
    <HandedOverFiles addFiles={addFiles} loadStoredFile={noStoredFile} addStoredFiles={() => undefined} />
  );
}

function WindowTitle() {
  useWindowTitle();
  return null;
}

/** The route "*": the provider tree every screen lives in, outermost first. */
export default function AppFrame() {
  const [queryClient] = useState(createQueryClient);
  return (
    <QueryClientProvider client={queryClient}>
      <PreferencesProvider>
        <ThemeProvider>
          <FrameErrorBoundary>
            <BannerProvider>
              <AppConfigProvider>
                <ServerLanguageStep />
                <ServerPreferenceDefaultsStep />
                {/* The file model's store and file context take this place. */}
                <FrameFilesProvider>
                  {/* The file library's folder provider wraps from here. */}
                  <HandedOverFilesIntoFrame />
                  <ModernLogoLinks />
                  <WindowTitle />
                  <ToolRegistryProvider>
                    <NavigationProvider>
                      {/* Files modal (file library) */}
                      <ToolWorkflowProvider>
                        {/* Hotkeys, sidebar, viewer, signature, signing overlay, redaction, form fill, annotation */}
                        <WorkbenchBarProvider>
                          {/* Tour orchestration */}
                          <TitleBar>
                            <FrameContent />
                          </TitleBar>
                          <UnsavedChangesDialog />
                          <LoginNotice />
                          {/* The open-file restore sits here, beside the content. */}
                        </WorkbenchBarProvider>
                      </ToolWorkflowProvider>
                    </NavigationProvider>
                  </ToolRegistryProvider>
                </FrameFilesProvider>
              </AppConfigProvider>
            </BannerProvider>
          </FrameErrorBoundary>
        </ThemeProvider>
      </PreferencesProvider>
    </QueryClientProvider>
  );
}
