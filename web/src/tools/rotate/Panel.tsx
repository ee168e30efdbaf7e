import { Center, Image } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { useShortcut } from '../../services/keyboard/useShortcut';
import { createToolFlow } from '../framework/createToolFlow';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { useBaseTool } from '../framework/useBaseTool';
import { useViewScopedFileStubs } from '../framework/useViewScopedFiles';
import { normalisedAngle, useRotateParameters } from './parameters';
import { RotateSettings } from './Settings';
import { useRotateOperation } from './useRotateOperation';

/** The first file's thumbnail, turned as the run will turn it. */
function RotatePreview({ angle }: { angle: number }) {
  const [first] = useViewScopedFileStubs();
  if (!first?.thumbnailUrl) return null;
  return (
    <Center p="sm">
      <Image
        src={first.thumbnailUrl}
        alt={first.name ?? ''}
        mah={200}
        fit="contain"
        data-testid="rotate-preview"
        style={{ transform: `rotate(${angle}deg)`, transition: 'transform 0.3s ease' }}
      />
    </Center>
  );
}

/** Rotate's panel: quarter turns by button or by the arrow keys while it is open. */
export default function RotatePanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const base = useBaseTool('rotate', useRotateParameters, useRotateOperation, props);
  const { parameters, rotateClockwise, rotateAnticlockwise } = base.params;

  // Arrow keys in a text field move the caret, not the pages.
  useShortcut({
    id: 'rotate-arrows',
    keyTest: (event) => event.key === 'ArrowRight' || event.key === 'ArrowLeft',
    perform: (event) => (event.key === 'ArrowRight' ? rotateClockwise() : rotateAnticlockwise()),
  });

  return createToolFlow({
    files: { selectedFiles: base.selectedFiles, isCollapsed: base.hasResults },
    steps: [
      {
        title: t('rotate.settings', 'Settings'),
        isCollapsed: base.settingsCollapsed,
        onCollapsedClick: base.hasResults ? base.handleSettingsReset : undefined,
        content: (
          <RotateSettings
            angle={parameters.angle}
            onRotateClockwise={rotateClockwise}
            onRotateAnticlockwise={rotateAnticlockwise}
            disabled={base.endpointLoading}
          />
        ),
      },
    ],
    preview: <RotatePreview angle={normalisedAngle(parameters.angle)} />,
    executeButton: {
      text: t('rotate.submit', 'Rotate'),
      loadingText: t('loading', 'Loading...'),
      onClick: base.handleExecute,
      endpointEnabled: base.endpointEnabled,
      paramsValid: base.params.validateParameters(),
      testId: 'rotate-submit',
    },
    review: {
      isVisible: base.hasResults,
      operation: base.operation,
      title: t('rotate.results.title', 'Rotation Results'),
      onFileClick: base.handleThumbnailClick,
      onUndo: base.handleUndo,
    },
  });
}
