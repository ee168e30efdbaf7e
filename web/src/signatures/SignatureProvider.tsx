// The placement state the signature tools and the viewer's pages share: what a
// click places, the items placed so far (with undo) and the tool's apply step.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useReducer,
  useRef,
  useState,
  type ReactNode,
} from 'react';

import {
  EMPTY_PLACEMENT,
  placementReducer,
  previewSizeChanged,
  type PlacementAction,
} from './placementHistory';
import { imageSize } from './decodeImage';
import { renderTextItem } from './textImage';
import type { PlacedSignature, SignatureParameters, Size } from './types';

export interface PreparedImage extends Size {
  dataUrl: string;
}

export interface PageAnnotation {
  id: string;
  rect: { origin: { x: number; y: number }; size: { width: number; height: number } };
  imageSrc: string;
}

function usePreparedImage(config: SignatureParameters | null): PreparedImage | null {
  const [prepared, setPrepared] = useState<PreparedImage | null>(null);
  useEffect(() => {
    let live = true;
    const done = (value: PreparedImage | null) => live && setPrepared(value);
    if (!config) done(null);
    else if (config.signatureType === 'text') {
      const name = config.signerName?.trim();
      // A text item without a name places nothing.
      if (!name) done(null);
      else
        void renderTextItem(
          name,
          config.fontFamily,
          config.fontSize,
          config.textColor,
          config.textAlign,
        ).then(done, () => done(null));
    } else if (config.signatureData) {
      const dataUrl = config.signatureData;
      void imageSize(dataUrl).then(
        (size) => done({ dataUrl, ...size }),
        () => done(null),
      );
    } else done(null);
    return () => {
      live = false;
    };
  }, [config]);
  return prepared;
}

function useSignatureValue() {
  const [signatureConfig, setSignatureConfig] = useState<SignatureParameters | null>(null);
  const [isPlacementMode, setPlacementMode] = useState(false);
  const [signaturesApplied, setSignaturesApplied] = useState(true);
  const [placementPreviewSize, setPreviewSize] = useState<Size | null>(null);
  const [isApplyingSignatures, setApplyingSignatures] = useState(false);
  const [history, dispatch] = useReducer(placementReducer<PlacedSignature>, EMPTY_PLACEMENT);
  const images = useRef(new Map<string, string>());
  const applyRef = useRef<(() => Promise<void>) | null>(null);
  const prepared = usePreparedImage(signatureConfig);

  const setPlacementPreviewSize = useCallback(
    (next: Size | null) =>
      setPreviewSize((previous) => (previewSizeChanged(previous, next) ? next : previous)),
    [],
  );
  const storeImageData = useCallback((id: string, dataUrl: string) => images.current.set(id, dataUrl), []);
  const getImageData = useCallback((id: string) => images.current.get(id), []);
  const placement = useCallback((action: PlacementAction) => {
    if (action.type === 'place') {
      images.current.set(action.item.id, action.item.dataUrl);
      setSignaturesApplied(false);
    }
    dispatch(action);
  }, []);
  const placed = history.current;
  const getPageAnnotations = useCallback(
    (pageIndex: number): PageAnnotation[] =>
      placed
        .filter((item) => item.pageIndex === pageIndex)
        .map((item) => ({
          id: item.id,
          rect: { origin: { x: item.x, y: item.y }, size: { width: item.width, height: item.height } },
          imageSrc: item.dataUrl,
        })),
    [placed],
  );

  return useMemo(
    () => ({
      signatureConfig,
      setSignatureConfig,
      isPlacementMode,
      setPlacementMode,
      signaturesApplied,
      setSignaturesApplied,
      placementPreviewSize,
      setPlacementPreviewSize,
      placedSignatures: placed as readonly PlacedSignature[],
      isSignatureApiReady: true,
      isApplyingSignatures,
      setApplyingSignatures,
      preparedImage: prepared,
      storeImageData,
      getImageData,
      placement,
      canUndo: history.past.length > 0,
      canRedo: history.future.length > 0,
      getPageAnnotations,
      applyRef,
    }),
    [
      signatureConfig,
      isPlacementMode,
      signaturesApplied,
      placementPreviewSize,
      setPlacementPreviewSize,
      placed,
      isApplyingSignatures,
      prepared,
      storeImageData,
      getImageData,
      placement,
      history.past.length,
      history.future.length,
      getPageAnnotations,
    ],
  );
}

export type SignatureContextValue = ReturnType<typeof useSignatureValue>;

const SignatureContext = createContext<SignatureContextValue | null>(null);

export function SignatureProvider({ children }: { children: ReactNode }) {
  const value = useSignatureValue();
  return <SignatureContext.Provider value={value}>{children}</SignatureContext.Provider>;
}

export function useSignature(): SignatureContextValue {
  const context = useContext(SignatureContext);
  if (!context) throw new Error('useSignature must be used within a SignatureProvider');
  return context;
}

/** The placement state when mounted, else null (the viewer also runs without it). */
export function useOptionalSignature(): SignatureContextValue | null {
  return useContext(SignatureContext);
}
