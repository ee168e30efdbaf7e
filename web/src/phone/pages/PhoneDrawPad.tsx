import { Button, Group, SegmentedControl } from '@mantine/core';
import { forwardRef, useEffect, useImperativeHandle, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import SignaturePad from 'signature_pad';

import { canvasBlob } from './canvasImages';
import { INK_MARGIN, inkBox, PHONE_PENS, PHONE_SIZES, withMargin } from './signatureFiles';

export interface DrawPadHandle {
  /** The drawing as a PNG cropped to the ink and its margin; null when nothing is drawn. */
  exportPng: () => Promise<Blob | null>;
  clear: () => void;
}

async function croppedPng(canvas: HTMLCanvasElement, ratio: number): Promise<Blob | null> {
  const context = canvas.getContext('2d');
  if (!context) return null;
  const image = context.getImageData(0, 0, canvas.width, canvas.height);
  const ink = inkBox(image.data, image.width, image.height);
  if (!ink) return null;
  const box = withMargin(ink, Math.round(INK_MARGIN * ratio), image.width, image.height);
  const out = document.createElement('canvas');
  out.width = box.right - box.left + 1;
  out.height = box.bottom - box.top + 1;
  out
    .getContext('2d')
    ?.drawImage(canvas, box.left, box.top, out.width, out.height, 0, 0, out.width, out.height);
  return canvasBlob(out, 'image/png');
}

/** Smoothed strokes in two pens and three sizes, with undo and clear. */
export const PhoneDrawPad = forwardRef<DrawPadHandle, { onInk: (hasInk: boolean) => void }>(
  function PhoneDrawPad({ onInk }, ref) {
    const { t } = useTranslation();
    const canvasRef = useRef<HTMLCanvasElement>(null);
    const padRef = useRef<SignaturePad | null>(null);
    const ratioRef = useRef(1);
    const inkRef = useRef(onInk);
    inkRef.current = onInk;
    const [color, setColor] = useState<string>(PHONE_PENS[0].color);
    const [size, setSize] = useState<string>(PHONE_SIZES[1].label);

    useEffect(() => {
      const canvas = canvasRef.current;
      if (!canvas) return;
      const ratio = window.devicePixelRatio || 1;
      ratioRef.current = ratio;
      canvas.width = (canvas.offsetWidth || 320) * ratio;
      canvas.height = (canvas.offsetHeight || 200) * ratio;
      canvas.getContext('2d')?.scale(ratio, ratio);
      const pad = new SignaturePad(canvas, { throttle: 8, minDistance: 1 });
      padRef.current = pad;
      const ended = () => inkRef.current(!pad.isEmpty());
      pad.addEventListener('endStroke', ended);
      return () => {
        pad.removeEventListener('endStroke', ended);
        pad.off();
        padRef.current = null;
      };
    }, []);

    // Later strokes take the chosen pen; strokes already drawn keep theirs.
    useEffect(() => {
      const pad = padRef.current;
      if (!pad) return;
      const width = PHONE_SIZES.find((entry) => entry.label === size)!.width;
      pad.penColor = color;
      pad.minWidth = width * 0.6;
      pad.maxWidth = width;
    }, [color, size]);

    useImperativeHandle(ref, () => ({
      exportPng: () =>
        canvasRef.current ? croppedPng(canvasRef.current, ratioRef.current) : Promise.resolve(null),
      clear: () => {
        padRef.current?.clear();
        inkRef.current(false);
      },
    }));

    return (
      <>
        <Group justify="space-between">
          <SegmentedControl
            size="xs"
            value={color}
            onChange={setColor}
            data={PHONE_PENS.map((pen) => ({
              value: pen.color,
              label: pen.label === 'Black' ? t('mobileSign.black', 'Black') : t('mobileSign.blue', 'Blue'),
            }))}
          />
          <SegmentedControl
            size="xs"
            value={size}
            onChange={setSize}
            data={PHONE_SIZES.map((entry) => entry.label)}
            aria-label={t('mobileSign.penSize', 'Pen size')}
          />
        </Group>
        <canvas
          ref={canvasRef}
          data-testid="phone-signature-pad"
          style={{
            width: '100%',
            height: 200,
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
              inkRef.current(!pad.isEmpty());
            }}
          >
            {t('mobileSign.undo', 'Undo')}
          </Button>
          <Button
            size="xs"
            variant="default"
            onClick={() => {
              padRef.current?.clear();
              inkRef.current(false);
            }}
          >
            {t('mobileSign.clear', 'Clear')}
          </Button>
        </Group>
      </>
    );
  },
);
