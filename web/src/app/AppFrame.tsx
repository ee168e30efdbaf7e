import './frame.css';
// The editors register their workbench views as they load.
import '../fileEditor/register';
import '../pageEditor/register';

import { QueryClientProvider } from '@tanstack/react-query';
import { useEffect, useState } from 'react';

import { createQueryClient } from '../boot/queryClient';
import { TitleBar } from '../boot/TitleBar';
import { useWindowTitle } from '../boot/useWindowTitle';
import { FileProviders, WorkbenchFileEntry } from '../files/FileProviders';
import { FormFillProvider, FormModeFollowsTool } from '../forms';
import { takeInEnglishFile } from '../i18n/i18n';
import { LibraryFolders, LibraryWorkbench } from '../library/LibraryProviders';
import { AppConfigProvider } from '../server/AppConfigProvider';
import { ToolRegistryProvider } from '../tools/registry/ToolRegistryProvider';
import { PickerProviders } from '../picker/PickerProviders';
import { PreferencesProvider } from '../ui/preferences/PreferencesProvider';
import { ThemeProvider } from '../ui/preferences/ThemeProvider';
import { ViewerProvider } from '../viewer/context/ViewerProvider';
import '../viewer/register';
import '../signing/register';
import { BannerProvider } from './BannerProvider';
import { watchFileIntent } from './fileIntent';
import { FrameContent } from './FrameContent';
import { FrameErrorBoundary } from './FrameErrorBoundary';
import { LoginNotice } from './loginNotice/LoginNotice';
import { WorkbenchBarProvider } from '../services/workbench/WorkbenchBarProvider';
import { ModernLogoLinks } from './ModernLogoLinks';
import { NavigationProvider } from '../services/navigation/NavigationProvider';
import { UnsavedChangesDialog } from '../services/navigation/UnsavedChangesDialog';
import { FileModelFrameFiles } from '../services/seams/frameFiles';
import { ServerLanguageStep, ServerPreferenceDefaultsStep } from './ServerSettingsSteps';
import { ToolWorkflowProvider } from '../services/toolWorkflow/ToolWorkflowProvider';
import { SignatureProvider } from '../signatures/SignatureProvider';

function WindowTitle() {
  useWindowTitle();
  return null;
}

// The frame draws English from the code's own texts; the English file waits until it is up.
function EnglishFileWhenIdle() {
  useEffect(() => {
    const idle = requestIdleCallback(() => void takeInEnglishFile());
    return () => cancelIdleCallback(idle);
  }, []);
  return null;
}

function FileIntent() {
  useEffect(() => watchFileIntent(), []);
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
                {/* The browser file store and the file context, with the password prompt and the open-file restore. */}
                <FileProviders>
                  <FileModelFrameFiles>
                    <LibraryFolders>
                      <WorkbenchFileEntry />
                      <ModernLogoLinks />
                      <WindowTitle />
                      <EnglishFileWhenIdle />
                      <FileIntent />
                      <ToolRegistryProvider>
                        <NavigationProvider>
                          <LibraryWorkbench>
                            <ToolWorkflowProvider>
                              <PickerProviders>
                                {/* Sidebar, viewer, signature, signing overlay, redaction, form fill, annotation */}
                                <FormFillProvider>
                                  <FormModeFollowsTool />
                                  <ViewerProvider>
                                    <SignatureProvider>
                                      <WorkbenchBarProvider>
                                        {/* Tour orchestration */}
                                        <TitleBar>
                                          <FrameContent />
                                        </TitleBar>
                                        <UnsavedChangesDialog />
                                        <LoginNotice />
                                      </WorkbenchBarProvider>
                                    </SignatureProvider>
                                  </ViewerProvider>
                                </FormFillProvider>
                              </PickerProviders>
                            </ToolWorkflowProvider>
                          </LibraryWorkbench>
                        </NavigationProvider>
                      </ToolRegistryProvider>
                    </LibraryFolders>
                  </FileModelFrameFiles>
                </FileProviders>
              </AppConfigProvider>
            </BannerProvider>
          </FrameErrorBoundary>
        </ThemeProvider>
      </PreferencesProvider>
    </QueryClientProvider>
  );
}
