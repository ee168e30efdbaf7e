import { Alert, Button, Group, Switch } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { canvasBlob } from './canvasImages';
import { loadEdgeDetector, type EdgeDetector } from './edgeDetection';
import {
  DETECTION_WIDTH,
  detectionInterval,
  isUsableOutline,
  OUTLINE_COLOUR,
  OUTLINE_WIDTH,
  scaleCorners,
  SCAN_QUALITY,
  straightenedSize,
  type Corners,
} from './scanning';

const CAMERA: MediaStreamConstraints = {
  video: {
    facingMode: { ideal: 'environment' },
    width: { ideal: 1920, max: 1920 },
    height: { ideal: 1080, max: 1080 },
  },
  audio: false,
};

export function cameraAvailable(): boolean {
  return typeof navigator !== 'undefined' && typeof navigator.mediaDevices?.getUserMedia === 'function';
}

function drawOutline(overlay: HTMLCanvasElement, corners: Corners | null, video: HTMLVideoElement) {
  overlay.width = video.videoWidth;
  overlay.height = video.videoHeight;
  const context = overlay.getContext('2d');
  if (!context) return;
  context.clearRect(0, 0, overlay.width, overlay.height);
  if (!corners) return;
  context.strokeStyle = OUTLINE_COLOUR;
  context.lineWidth = OUTLINE_WIDTH;
  context.beginPath();
  const { topLeftCorner, topRightCorner, bottomRightCorner, bottomLeftCorner } = corners;
  context.moveTo(topLeftCorner.x, topLeftCorner.y);
  for (const point of [topRightCorner, bottomRightCorner, bottomLeftCorner]) context.lineTo(point.x, point.y);
  context.closePath();
  context.stroke();
}

function frameCanvas(video: HTMLVideoElement, width = video.videoWidth): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = Math.round((video.videoHeight * width) / video.videoWidth);
  canvas.getContext('2d')?.drawImage(video, 0, 0, canvas.width, canvas.height);
  return canvas;
}

/** The camera with edge detection; each capture hands over one JPEG. */
export function CameraCapture({ onCapture }: { onCapture: (jpeg: Blob) => void }) {
  const { t } = useTranslation();
  const videoRef = useRef<HTMLVideoElement>(null);
  const overlayRef = useRef<HTMLCanvasElement>(null);
  const trackRef = useRef<MediaStreamTrack | null>(null);
  const detectorRef = useRef<EdgeDetector | null>(null);
  const cornersRef = useRef<Corners | null>(null);
  const [failed, setFailed] = useState(false);
  const [detect, setDetect] = useState(true);
  const [torchAvailable, setTorchAvailable] = useState(false);
  const [torch, setTorch] = useState(false);

  useEffect(() => {
    let stream: MediaStream | null = null;
    let live = true;
    void navigator.mediaDevices
      .getUserMedia(CAMERA)
      .then(async (opened) => {
        if (!live) return opened.getTracks().forEach((track) => track.stop());
        stream = opened;
        const track = opened.getVideoTracks()[0] ?? null;
        trackRef.current = track;
        const capabilities = track?.getCapabilities?.() as { torch?: boolean } | undefined;
        setTorchAvailable(capabilities?.torch === true);
        const video = videoRef.current;
        if (video) {
          video.srcObject = opened;
          await video.play().catch(() => undefined);
        }
      })
      .catch((error: unknown) => {
        console.error('[MobileScanner] camera failed', error);
        if (live) setFailed(true);
      });
    return () => {
      live = false;
      stream?.getTracks().forEach((track) => track.stop());
    };
  }, []);

  // Looks for the page's edges on a small copy of the frame, at a pace the phone keeps up with.
  useEffect(() => {
    if (!detect) {
      cornersRef.current = null;
      const overlay = overlayRef.current;
      overlay?.getContext('2d')?.clearRect(0, 0, overlay.width, overlay.height);
      return;
    }
    let live = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const times: number[] = [];
    const step = () => {
      const video = videoRef.current;
      const detector = detectorRef.current;
      if (video && detector && video.videoWidth > 0) {
        const started = performance.now();
        try {
          const small = frameCanvas(video, DETECTION_WIDTH);
          const found = detector.corners(small);
          const corners = isUsableOutline(found)
            ? scaleCorners(found, video.videoWidth / DETECTION_WIDTH)
            : null;
          cornersRef.current = corners;
          if (overlayRef.current) drawOutline(overlayRef.current, corners, video);
        } catch (error) {
          console.warn('[MobileScanner] edge detection failed', error);
          cornersRef.current = null;
        }
        times.push(performance.now() - started);
      }
      if (live) timer = setTimeout(step, detectionInterval(times));
    };
    void loadEdgeDetector()
      .then((detector) => {
        detectorRef.current = detector;
      })
      .catch((error: unknown) => console.warn('[MobileScanner] edge detection unavailable', error))
      .finally(() => {
        if (live) step();
      });
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [detect]);

  const capture = useCallback(async () => {
    const video = videoRef.current;
    if (!video || video.videoWidth === 0) return;
    let canvas = frameCanvas(video);
    const corners = cornersRef.current;
    const detector = detectorRef.current;
    if (detect && detector && corners) {
      try {
        const { width, height } = straightenedSize(corners);
        canvas = detector.extract(canvas, width, height, corners);
      } catch (error) {
        console.warn('[MobileScanner] cutting out the page failed; keeping the whole frame', error);
      }
    }
    onCapture(await canvasBlob(canvas, 'image/jpeg', SCAN_QUALITY));
  }, [detect, onCapture]);

  if (failed) {
    return (
      <Alert color="red" role="alert">
        {t('mobileScanner.cameraFailed', 'Could not start the camera.')}
      </Alert>
    );
  }
  return (
    <>
      <div style={{ position: 'relative' }}>
        <video ref={videoRef} playsInline muted style={{ width: '100%', display: 'block' }} />
        <canvas
          ref={overlayRef}
          style={{ position: 'absolute', inset: 0, width: '100%', height: '100%', pointerEvents: 'none' }}
        />
      </div>
      <Group justify="space-between">
        <Switch
          checked={detect}
          onChange={(event) => setDetect(event.currentTarget.checked)}
          label={t('mobileScanner.edgeDetection', 'Edge detection')}
        />
        {torchAvailable && (
          <Switch
            checked={torch}
            onChange={(event) => {
              const on = event.currentTarget.checked;
              setTorch(on);
              void trackRef.current
                ?.applyConstraints({ advanced: [{ torch: on } as MediaTrackConstraintSet] })
                .catch(() => setTorch(!on));
            }}
            label={t('mobileScanner.torch', 'Torch')}
          />
        )}
      </Group>
      <Button onClick={() => void capture()} size="lg">
        {t('mobileScanner.capture', 'Capture')}
      </Button>
    </>
  );
}
