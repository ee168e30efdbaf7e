// The shown document's layers, switched by the user and written back into the file.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { useNavigationActions, useNavigationState } from '../../../services/navigation/NavigationProvider';
import { useViewer } from '../../context/ViewerProvider';
import type { ViewerDocument } from '../../document/ViewerDocument';
import { useTargetFile } from '../useTargetFile';
import { LayerWriter } from './layerWriter';
import { setAll, setVisibility, visibilityById, type Layer } from './layerTree';
import { readDocumentLayers, type LayerReading } from './readLayers';
import { writeLayerVisibility } from './writeLayers';

export type LayerStatus = 'idle' | 'loading' | LayerReading['status'];

export function useLayers(document: ViewerDocument | null) {
  const viewer = useViewer();
  const navigation = useNavigationActions();
  const { selectedTool } = useNavigationState();
  const target = useTargetFile();
  const [layers, setLayers] = useState<Layer[]>([]);
  const [status, setStatus] = useState<LayerStatus>('idle');
  const [complete, setComplete] = useState(true);
  const [reload, setReload] = useState(0);
  const latest = useRef({ target, selectedTool });
  latest.current = { target, selectedTool };
  const { setHasLayers } = viewer;

  useEffect(() => {
    if (!document) {
      setStatus('idle');
      setLayers([]);
      setHasLayers(false);
      return;
    }
    let live = true;
    setStatus('loading');
    void readDocumentLayers(document).then((reading) => {
      if (!live) return;
      setLayers(reading.layers);
      setComplete(reading.complete);
      setStatus(reading.status);
      setHasLayers(reading.layers.length > 0);
    });
    return () => {
      live = false;
    };
  }, [document, reload, setHasLayers]);

  const writer = useMemo(
    () =>
      new LayerWriter<Map<string, boolean>>({
        write: async (visibility) => {
          const { target: file, selectedTool: tool } = latest.current;
          const shown = file.current();
          if (!shown) throw new Error('No file to write the layers into');
          const written = await writeLayerVisibility(await file.readBytes(shown.file), visibility);
          try {
            await file.saveVersion(written, tool ?? 'multiTool');
          } catch (error) {
            console.error('[Viewer] Apply layer changes failed:', error);
            throw error;
          }
        },
        onFailure: (error) => {
          console.error('[LayerSidebar] Failed to apply layer changes:', error);
          setReload((count) => count + 1);
        },
      }),
    [],
  );
  useEffect(() => () => writer.dispose(), [writer]);

  // With unsaved viewer edits a switch first asks: writing now would replace the
  // document under them. Cancelling drops the switch.
  const change = useCallback(
    (next: (current: Layer[]) => Layer[]) =>
      navigation.requestNavigation(() =>
        setLayers((current) => {
          const updated = next(current);
          writer.schedule(visibilityById(updated));
          return updated;
        }),
      ),
    [navigation, writer],
  );
  return {
    layers,
    status,
    complete,
    toggle: (id: string, visible: boolean) => change((current) => setVisibility(current, id, visible)),
    showAll: () => change((current) => setAll(current, true)),
    hideAll: () => change((current) => setAll(current, false)),
  };
}
