import { useEffect, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { currentWindowLabel, invokeCommand, listenShellEvent } from './bridge';
import { getDesktopOs, guessDesktopOs, ownWindowCommand, type DesktopOs } from './desktop';
import './titleBar.css';

function useDesktopOs(): DesktopOs {
  const [os, setOs] = useState<DesktopOs>(() => guessDesktopOs(navigator.userAgent));
  useEffect(() => {
    let active = true;
    void getDesktopOs().then((answer) => active && setOs(answer));
    return () => {
      active = false;
    };
  }, []);
  return os;
}

function WindowControls() {
  const { t } = useTranslation();
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    const label = currentWindowLabel();
    const refresh = () =>
      invokeCommand<boolean>('plugin:window|is_maximized', { label }).then(setMaximized, () => undefined);
    void refresh();
    const unsubscribe = listenShellEvent('tauri://resize', () => void refresh(), { target: label }).catch(
      () => null,
    );
    return () => void unsubscribe.then((stop) => stop?.());
  }, []);

  return (
    <div className="native-titlebar__controls">
      <button type="button" onClick={() => void ownWindowCommand('plugin:window|minimize')}>
        <span aria-hidden>−</span>
        <span className="native-titlebar__label">{t('desktop.titleBar.minimize', 'Minimize')}</span>
      </button>
      <button type="button" onClick={() => void ownWindowCommand('plugin:window|toggle_maximize')}>
        <span aria-hidden>{maximized ? '❐' : '□'}</span>
        <span className="native-titlebar__label">
          {maximized ? t('desktop.titleBar.restore', 'Restore') : t('desktop.titleBar.maximize', 'Maximize')}
        </span>
      </button>
      <button
        type="button"
        className="native-titlebar__close"
        onClick={() => void ownWindowCommand('plugin:window|close')}
      >
        <span aria-hidden>×</span>
        <span className="native-titlebar__label">{t('desktop.titleBar.close', 'Close')}</span>
      </button>
    </div>
  );
}

/** The page's own title bar where the shell's windows have no native frame. */
export function TitleBar({ children }: { children: ReactNode }) {
  const os = useDesktopOs();
  if (os !== 'macos' && os !== 'windows') return <>{children}</>;
  return (
    <div className="native-shell">
      <div className={`native-titlebar native-titlebar--${os}`} data-tauri-drag-region>
        {os === 'windows' && <WindowControls />}
      </div>
      <div className="native-shell__body">{children}</div>
    </div>
  );
}
