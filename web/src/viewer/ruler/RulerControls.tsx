// The ruler's place on the workbench bar and its panels: it follows the shown file,
// reads the file's own scales, and offers the scale settings and calibration while on.
import { Ruler } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';

import { readFileBytes } from '../../engines';
import { useWorkbenchBar } from '../../services/workbench/WorkbenchBarProvider';
import { SHORTCUT_PRIORITY } from '../../services/keyboard/priorities';
import { useShortcuts } from '../../services/keyboard/useShortcut';
import { useShownView } from '../context/ViewerProvider';
import { CalibrationDialog } from './CalibrationDialog';
import { readPdfScales } from './pdfScales';
import { rulerStore, useRulerState } from './rulerStore';
import { ScaleSettings } from './ScaleSettings';

const BUTTON_ID = 'viewer-ruler';

export function RulerControls({ file, fileId }: { file: File; fileId: string | null }) {
  const { t } = useTranslation();
  const ruler = useRulerState();
  const { registerButtons, unregisterButtons, setAction } = useWorkbenchBar();
  const panning = useShownView((view) => view.panning, false);

  useEffect(() => rulerStore.showFile(fileId), [fileId]);
  useEffect(() => () => rulerStore.setActive(false), []);

  // The file's own scales matter only while measuring, and reading them parses the whole
  // file on the page's thread: read on open, a file of a million objects kept the page busy
  // and hundreds of megabytes held for as long as it was shown, ruler or not.
  const scalesRead = useRef<File | null>(null);
  useEffect(() => {
    if (!ruler.active || scalesRead.current === file) return;
    scalesRead.current = file;
    let live = true;
    let done = false;
    void readFileBytes(file)
      .then((bytes) => readPdfScales(bytes))
      .then(
        (scales) => {
          done = true;
          if (live) rulerStore.setPdfScales(scales);
        },
        () => undefined,
      );
    return () => {
      live = false;
      // Turned off or moved on before the answer: the next turn on reads again.
      if (!done) scalesRead.current = null;
    };
  }, [file, ruler.active]);

  useEffect(() => {
    registerButtons([
      {
        id: BUTTON_ID,
        label: t('viewer.ruler.title', 'Ruler / Measure'),
        icon: <Ruler size={18} />,
        order: 25,
        active: ruler.active,
      },
    ]);
    setAction(BUTTON_ID, () => rulerStore.setActive(!rulerStore.getState().active));
  }, [ruler.active, registerButtons, setAction, t]);
  useEffect(
    () => () => {
      unregisterButtons([BUTTON_ID]);
      setAction(BUTTON_ID, null);
    },
    [unregisterButtons, setAction],
  );

  // Switching to panning ends measuring.
  useEffect(() => {
    if (panning) rulerStore.setActive(false);
  }, [panning]);

  useShortcuts(
    [
      {
        id: 'ruler-pass-through',
        scope: 'before-focus',
        priority: SHORTCUT_PRIORITY.ruler,
        // Holding Alt lets clicks through to the page wherever the focus is.
        whileTyping: true,
        keyTest: (event) => event.key === 'Alt',
        perform: () => {
          rulerStore.setPassThrough(true);
          return false;
        },
      },
      {
        id: 'ruler-cancel',
        scope: 'before-focus',
        priority: SHORTCUT_PRIORITY.ruler,
        keyTest: (event) => event.key === 'Escape' && Boolean(rulerStore.getState().start),
        // Only the half-drawn measurement goes: the panel stays open.
        perform: () => rulerStore.cancelPending(),
      },
    ],
    ruler.active,
  );
  useEffect(() => {
    if (!ruler.active) return;
    const onKeyUp = (event: KeyboardEvent) => {
      if (event.key === 'Alt') rulerStore.setPassThrough(false);
    };
    const onBlur = () => rulerStore.setPassThrough(false);
    window.addEventListener('keyup', onKeyUp, true);
    window.addEventListener('blur', onBlur);
    return () => {
      window.removeEventListener('keyup', onKeyUp, true);
      window.removeEventListener('blur', onBlur);
      rulerStore.setPassThrough(false);
    };
  }, [ruler.active]);

  if (!ruler.active) return null;
  return (
    <>
      <ScaleSettings />
      {ruler.calibrationDistance !== null && <CalibrationDialog distance={ruler.calibrationDistance} />}
    </>
  );
}
