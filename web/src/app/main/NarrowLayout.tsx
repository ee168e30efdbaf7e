import { SegmentedControl } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useNavigationState } from '../../services/navigation/NavigationProvider';
import { isCustomWorkbench } from '../../services/navigation/workbench';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { useToolWorkflowState } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { MobileBottomBar } from './MobileBottomBar';
import { scrollTargetOf, viewAtScroll, type NarrowView } from './narrowView';
import { SwipeHint } from './SwipeHint';
import { ToolPanel } from './ToolPanel';
import { useAutomaticWorkbench } from './useAutomaticWorkbench';
import { WorkbenchHost } from './WorkbenchHost';

const IGNORE_SCROLL_MS = 500;

/** The main view at 1,024 px or narrower: two slides, Tools and Workspace. */
export function NarrowLayout() {
  const { t } = useTranslation();
  const { workbench, selectedTool } = useNavigationState();
  const { readerMode, customWorkbenchViews } = useToolWorkflowState();
  const { files } = useFrameFiles();
  const [view, setView] = useState<NarrowView>('tools');
  const slider = useRef<HTMLDivElement>(null);
  const ignoreUntil = useRef(0);
  const frame = useRef(0);

  const show = useCallback((next: NarrowView, smooth = true) => {
    setView(next);
    const element = slider.current;
    if (!element) return;
    ignoreUntil.current = performance.now() + IGNORE_SCROLL_MS;
    const direction = getComputedStyle(element).direction === 'rtl' ? 'rtl' : 'ltr';
    element.scrollTo({
      left: scrollTargetOf(next, element.clientWidth, direction),
      behavior: smooth ? 'smooth' : 'auto',
    });
  }, []);

  useAutomaticWorkbench(() => show('workspace'));

  const hidesToolPanel =
    workbench === 'myFiles' ||
    workbench === 'signing' ||
    (isCustomWorkbench(workbench) &&
      customWorkbenchViews.some((entry) => entry.workbenchId === workbench && entry.hideToolPanel));
  const emptyState = files.length === 0 && !selectedTool && !readerMode;
  const ownFlow = readerMode || selectedTool === 'multiTool' || selectedTool === 'pdfTextEditor';
  const wantsWorkspace = ownFlow || hidesToolPanel || emptyState;

  // Each of these turning true moves to the workspace once; the user may go back to the tools.
  useEffect(() => {
    if (wantsWorkspace) show('workspace', false);
  }, [wantsWorkspace, ownFlow, hidesToolPanel, show]);

  useEffect(
    () => () => {
      cancelAnimationFrame(frame.current);
    },
    [],
  );

  const onScroll = () => {
    if (performance.now() < ignoreUntil.current) return;
    cancelAnimationFrame(frame.current);
    frame.current = requestAnimationFrame(() => {
      const element = slider.current;
      if (element) setView(viewAtScroll(element.scrollLeft, element.clientWidth));
    });
  };

  const inLibrary = workbench === 'myFiles';
  return (
    <div className="vq-narrow" data-view={view}>
      {!inLibrary && (
        <header className="vq-narrow-header">
          <img
            src="/modern-logo/logo-mark.svg"
            alt={t('home.mobile.brandAlt', 'Vasten Quire logo')}
            width={28}
            height={28}
          />
          <SegmentedControl
            aria-label={t('home.mobile.switchView', 'Switch workspace view')}
            value={view}
            onChange={(next) => show(next as NarrowView)}
            data={[
              { value: 'tools', label: t('home.mobile.tools', 'Tools') },
              { value: 'workspace', label: t('home.mobile.workspace', 'Workspace') },
            ]}
          />
        </header>
      )}
      {inLibrary ? (
        <WorkbenchHost />
      ) : (
        <div className="vq-slider" ref={slider} onScroll={onScroll}>
          <section className="vq-slide" aria-label={t('home.mobile.toolSlide', 'Tool selection panel')}>
            <ToolPanel />
          </section>
          <section className="vq-slide" aria-label={t('home.mobile.workspaceSlide', 'Workspace panel')}>
            <WorkbenchHost />
          </section>
          <SwipeHint view={view} />
        </div>
      )}
      <MobileBottomBar onShowTools={() => show('tools')} />
    </div>
  );
}
