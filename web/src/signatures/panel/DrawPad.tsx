// A signature pad on a canvas at the screen's density (at least 2), exported as a
// PNG trimmed to the ink.
import { Button, Group } from '@mantine/core';
import { useEffect, useRef } from 'react';
import SignaturePad from 'signature_pad';
import { useTranslation } from 'react-i18next';

import { crop, inkBounds } from '../creation/processUpload';

export const PENS = {
  fine: { minWidth: 0.6, maxWidth: 1.8 },
  medium: { minWidth: 1, maxWidth: 3 },
  bold: { minWidth: 1.8, maxWidth: 4.8 },
} as const;
export type Pen = keyof typeof PENS;

function trimmedPng(canvas: HTMLCanvasElement): string | null {
  const context = canvas.getContext('2d');
  if (!context) return null;
  const image = context.getImageData(0, 0, canvas.width, canvas.height);
  const bounds = inkBounds({ width: image.width, height: image.height, data: image.data }, true);
  if (!bounds) return null;
  const trimmed = crop({ width: image.width, height: image.height, data: image.data }, bounds);
  const out = document.createElement('canvas');
  out.width = trimmed.width;
  out.height = trimmed.height;
  out.getContext('2d')?.putImageData(new ImageData(trimmed.data, trimmed.width, trimmed.height), 0, 0);
  return out.toDataURL('image/png');
}

export function DrawPad({
  color,
  pen,
  onChange,
}: {
  color: string;
  pen: Pen;
  onChange: (dataUrl: string | null) => void;
}) {
  const { t } = useTranslation();
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const padRef = useRef<SignaturePad | null>(null);
  const changeRef = useRef(onChange);
  changeRef.current = onChange;

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    const ratio = Math.max(window.devicePixelRatio || 1, 2);
    canvas.width = canvas.offsetWidth * ratio || 640;
    canvas.height = canvas.offsetHeight * ratio || 320;
    canvas.getContext('2d')?.scale(ratio, ratio);
    const pad = new SignaturePad(canvas, { throttle: 8, minDistance: 2 });
    padRef.current = pad;
    const done = () => changeRef.current(pad.isEmpty() ? null : trimmedPng(canvas));
    pad.addEventListener('endStroke', done);
    return () => {
      pad.removeEventListener('endStroke', done);
      pad.off();
      padRef.current = null;
    };
  }, []);

  // A new pen or ink recolours what is already drawn.
  useEffect(() => {
    const pad = padRef.current;
    if (!pad) return;
    pad.penColor = color;
    pad.minWidth = PENS[pen].minWidth;
    pad.maxWidth = PENS[pen].maxWidth;
    const strokes = pad.toData().map((stroke) => ({ ...stroke, penColor: color, ...PENS[pen] }));
    if (strokes.length > 0) {
      pad.fromData(strokes);
      changeRef.current(trimmedPng(canvasRef.current!));
    }
  }, [color, pen]);

  return (
    <>
      <canvas
        ref={canvasRef}
        data-testid="signature-pad"
        style={{
          width: '100%',
          height: 160,
          border: '1px solid var(--mantine-color-gray-4)',
          borderRadius: 6,
          touchAction: 'none',
          background: 'white',
        }}
      />
      <Group gap="xs">
        <Button
          size="xs"
          variant="default"
          onClick={() => {
            const pad = padRef.current;
            if (!pad) return;
            pad.fromData(pad.toData().slice(0, -1));
            changeRef.current(pad.isEmpty() ? null : trimmedPng(canvasRef.current!));
          }}
        >
          {t('sign.draw.undo', 'Undo stroke')}
        </Button>
        <Button
          size="xs"
          variant="default"
          onClick={() => {
            padRef.current?.clear();
            changeRef.current(null);
          }}
        >
          {t('sign.draw.clear', 'Clear')}
        </Button>
      </Group>
    </>
  );
}
