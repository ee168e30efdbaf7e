import { UnstyledButton } from '@mantine/core';
import { Folder, GitBranch, LayoutGrid, PenTool, Settings } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useLocation, useNavigate } from 'react-router';

import { useToolRegistry } from '../../services/toolRegistry/toolRegistryContext';
import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { signingUnreadSeam, signMenuSeam } from '../../services/seams/workbenchSeams';
import { rememberSettingsOrigin } from '../../settings/settingsOrigin';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { workbenchAfterLeaving } from '../../services/workbench/automaticWorkbench';

/** The narrow layout's bottom bar. */
export function MobileBottomBar({ onShowTools }: { onShowTools: () => void }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const location = useLocation();
  const registry = useToolRegistry();
  const workflow = useToolWorkflowActions();
  const nav = useNavigationActions();
  const { files } = useFrameFiles();
  const unread = signingUnreadSeam.use();
  const SignMenu = signMenuSeam.use();

  const automateUsable = registry.getToolById('automate') !== null && registry.isToolAvailable('automate');

  const signButton = (
    <UnstyledButton
      className="vq-bottom-entry"
      aria-label={
        unread > 0
          ? t('signMenu.triggerUnreadCount', 'Sign · {{count}} unread sessions', { count: unread })
          : t('signMenu.title', 'Sign')
      }
      onClick={
        SignMenu
          ? undefined
          : () => {
              workflow.handleToolSelect('sign');
              onShowTools();
            }
      }
    >
      <PenTool size={20} />
      <span>{t('signMenu.title', 'Sign')}</span>
      {unread > 0 && <span className="vq-bottom-badge">{unread}</span>}
    </UnstyledButton>
  );

  return (
    <nav className="vq-bottom-bar" aria-label={t('quickNav.bottomBar', 'Quick access')}>
      {SignMenu ? <SignMenu trigger={signButton} position="top" onToolChosen={onShowTools} /> : signButton}
      <UnstyledButton
        className="vq-bottom-entry"
        onClick={() => {
          if (location.pathname.startsWith('/files') || location.pathname.startsWith('/shared-sign')) {
            void navigate('/');
            nav.restoreWorkbench(workbenchAfterLeaving(files.length));
          }
          workflow.handleBackToTools();
          onShowTools();
        }}
      >
        <LayoutGrid size={20} />
        <span>{t('quickAccess.allTools', 'Tools')}</span>
      </UnstyledButton>
      {automateUsable && (
        <UnstyledButton
          className="vq-bottom-entry"
          onClick={() => {
            workflow.handleToolSelect('automate');
            onShowTools();
          }}
        >
          <GitBranch size={20} />
          <span>{t('quickAccess.automate', 'Automate')}</span>
        </UnstyledButton>
      )}
      <UnstyledButton className="vq-bottom-entry" onClick={() => void navigate('/files')}>
        <Folder size={20} />
        <span>{t('quickAccess.files', 'Files')}</span>
      </UnstyledButton>
      <UnstyledButton
        className="vq-bottom-entry"
        onClick={() => {
          rememberSettingsOrigin(`${location.pathname}${location.search}`);
          void navigate('/settings');
        }}
      >
        <Settings size={20} />
        <span>{t('quickAccess.config', 'Config')}</span>
      </UnstyledButton>
    </nav>
  );
}
