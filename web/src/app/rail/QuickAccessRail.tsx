import {
  BookOpen,
  CircleQuestionMark,
  FileUp,
  Folder,
  GitBranch,
  Pencil,
  PenTool,
  Settings,
} from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useLocation, useNavigate } from 'react-router';

import { rememberSettingsOrigin } from '../../settings/settingsOrigin';
import { UpdateRailButton } from '../../update/UpdateRailButton';
import { isMainViewPath, useFrameCommands } from '../../services/workbench/useFrameCommands';
import { useNavigationState } from '../../services/navigation/NavigationProvider';
import { openFromComputerSeam, signingUnreadSeam, signMenuSeam } from '../../services/seams/workbenchSeams';
import {
  useToolWorkflowActions,
  useToolWorkflowState,
} from '../../services/toolWorkflow/ToolWorkflowProvider';
import { BrandMark } from './BrandMark';
import { RailEntry } from './RailEntry';
import { railReasonText } from '../../services/rail/railReasons';
import { useRailReasons } from '../../services/rail/useRailReasons';

const ICON = { size: 22, strokeWidth: 1.75 } as const;

/** The navigation rail at the window's left edge. */
export function QuickAccessRail() {
  const { t } = useTranslation();
  const location = useLocation();
  const navigate = useNavigate();
  const { workbench, selectedTool } = useNavigationState();
  const { readerMode } = useToolWorkflowState();
  const workflow = useToolWorkflowActions();
  const { goToEditor, goToStartView, leaveFor, selectToolOrGo } = useFrameCommands();
  const reasons = useRailReasons();
  const openFromComputer = openFromComputerSeam.use();
  const unread = signingUnreadSeam.use();
  const SignMenu = signMenuSeam.use();

  const inMain = isMainViewPath(location.pathname);
  const onSharedSign = location.pathname.startsWith('/shared-sign');
  const signReason = reasons.sign && reasons.certSign ? reasons.sign : null;
  const signLabel =
    unread > 0
      ? t('signMenu.triggerUnreadCount', 'Sign · {{count}} unread sessions', { count: unread })
      : t('signMenu.title', 'Sign');

  const automateMarked = selectedTool === 'automate';
  const signMarked = selectedTool === 'sign' || selectedTool === 'certSign' || onSharedSign;
  // The editor stands for the main view's own work: while Automate or Sign is the place the
  // user is in, only that entry is marked.
  const editorMarked =
    inMain && !readerMode && workbench !== 'myFiles' && !onSharedSign && !automateMarked && !signMarked;

  const signEntry = (
    <RailEntry
      label={t('signMenu.title', 'Sign')}
      ariaLabel={signLabel}
      icon={<PenTool {...ICON} />}
      active={signMarked}
      disabledReason={signReason ? railReasonText(signReason) : null}
      badge={unread}
      onClick={SignMenu ? undefined : () => selectToolOrGo('sign', '/sign')}
    />
  );

  return (
    <nav className="vq-rail" aria-label={t('quickNav.label', 'Main navigation')}>
      <BrandMark onClick={goToStartView} />
      <div className="vq-rail-group">
        <RailEntry
          label={t('quickNav.reader', 'Reader')}
          icon={<BookOpen {...ICON} />}
          active={inMain && readerMode}
          onClick={() => {
            if (!inMain) void navigate('/reader');
            else workflow.setReaderMode(!readerMode);
          }}
        />
        <RailEntry
          label={t('quickNav.editor', 'Editor')}
          icon={<Pencil {...ICON} />}
          active={editorMarked}
          onClick={() => {
            if (inMain) return goToEditor();
            // The way back from the settings or the documentation keeps the tool and the
            // workbench, never the reader: the main view may not have drawn the reader's
            // address at all (its code still loading), so it cannot be left to end it.
            workflow.setReaderMode(false);
            void navigate('/');
          }}
        />
        {openFromComputer && (
          <RailEntry
            label={t('fileSidebar.openFromComputer', 'Open from computer')}
            icon={<FileUp {...ICON} />}
            onClick={openFromComputer}
          />
        )}
        <RailEntry
          label={t('fileSidebar.myFiles', 'File library')}
          icon={<Folder {...ICON} />}
          active={inMain && workbench === 'myFiles'}
          onClick={() => leaveFor(() => void navigate('/files'))}
        />
      </div>
      <div className="vq-rail-group">
        <RailEntry
          label={t('quickAccess.automate', 'Automate')}
          icon={<GitBranch {...ICON} />}
          active={automateMarked}
          disabledReason={reasons.automate ? railReasonText(reasons.automate) : null}
          onClick={() => selectToolOrGo('automate', '/automate')}
        />
        {SignMenu && !signReason ? <SignMenu trigger={signEntry} /> : signEntry}
      </div>
      <div className="vq-rail-footer" data-tour="rail-footer">
        <UpdateRailButton />
        <RailEntry
          label={t('quickNav.docs', 'Documentation')}
          icon={<CircleQuestionMark {...ICON} />}
          active={location.pathname.startsWith('/docs')}
          onClick={() => leaveFor(() => void navigate('/docs'))}
        />
        <RailEntry
          label={t('quickNav.settings', 'Settings')}
          icon={<Settings {...ICON} />}
          active={location.pathname.startsWith('/settings')}
          onClick={() =>
            leaveFor(() => {
              rememberSettingsOrigin(`${location.pathname}${location.search}`);
              void navigate('/settings');
            })
          }
        />
      </div>
    </nav>
  );
}
