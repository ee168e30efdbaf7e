// The rail's Sign menu: the two signing tools, and the group-signing sessions
// the user takes part in with marks for what changed since they last looked.
import { Popover } from '@mantine/core';
import { cloneElement, lazy, Suspense, useEffect, useState, type ReactElement } from 'react';
import { useNavigate } from 'react-router';

import { useFrameCommands } from '../services/workbench/useFrameCommands';
import { useNavigationActions } from '../services/navigation/NavigationProvider';
import { useRailReasons } from '../services/rail/useRailReasons';
import { signingUnreadSeam } from '../services/seams/workbenchSeams';
import type { Tab } from './SignMenuPanel';
import { useSigningData } from './useSigningData';
import { useUnreadItems } from './useUnreadItems';

// The menu's contents load at the first idle moment, or when it is first opened before that:
// the rail shows only the menu's button.
const loadPanel = () => import('./SignMenuPanel');
const SignMenuPanel = lazy(() => loadPanel().then((module) => ({ default: module.SignMenuPanel })));

export function SignMenu({
  trigger,
  position = 'right-start',
  onToolChosen,
}: {
  trigger: ReactElement;
  position?: 'right-start' | 'top';
  onToolChosen?: () => void;
}) {
  const [opened, setOpened] = useState(false);
  const [tab, setTab] = useState<Tab>('active');
  const [search, setSearch] = useState('');
  const { selectToolOrGo } = useFrameCommands();
  const navigation = useNavigationActions();
  const navigate = useNavigate();
  const reasons = useRailReasons();
  const { enabled, items } = useSigningData();
  const { unread } = useUnreadItems(items);

  useEffect(() => {
    signingUnreadSeam.set(unread.size);
  }, [unread.size]);
  useEffect(() => {
    const idle = requestIdleCallback(() => void loadPanel());
    return () => cancelIdleCallback(idle);
  }, []);

  const open = (next: boolean) => {
    if (next) {
      setTab('active');
      setSearch('');
    }
    setOpened(next);
  };
  const goSigning = (state?: { sessionId?: string; create?: boolean }) => {
    setOpened(false);
    navigation.requestNavigation(() => void navigate('/shared-sign', { state }));
  };

  return (
    <Popover
      opened={opened}
      onChange={open}
      position={position}
      withinPortal
      closeOnEscape
      trapFocus={false}
      width="min(400px, calc(100vw - 24px))"
    >
      <Popover.Target>
        {cloneElement(trigger as ReactElement<{ onClick?: () => void }>, { onClick: () => open(!opened) })}
      </Popover.Target>
      <Popover.Dropdown data-testid="sign-menu">
        <Suspense fallback={null}>
          <SignMenuPanel
            items={items}
            unread={unread}
            enabled={enabled}
            reasons={reasons}
            tab={tab}
            setTab={setTab}
            search={search}
            setSearch={setSearch}
            chooseTool={(tool, path) => {
              setOpened(false);
              selectToolOrGo(tool, path);
              onToolChosen?.();
            }}
            goSigning={goSigning}
          />
        </Suspense>
      </Popover.Dropdown>
    </Popover>
  );
}
