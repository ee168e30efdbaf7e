// A widget's picture, stored unrotated, turned with the page so it fills the widget's box.
import type { CSSProperties } from 'react';

import type { Box } from './editorGeometry';

/** The unturned image's place and the turn that lays it over `box` (the turned widget). */
export function turnedImageStyle(box: Box, rotation: number): CSSProperties {
  const turn = (((rotation % 360) + 360) % 360) as 0 | 90 | 180 | 270;
  const sideways = turn === 90 || turn === 270;
  const width = sideways ? box.height : box.width;
  const height = sideways ? box.width : box.height;
  return {
    position: 'absolute',
    left: box.x + (box.width - width) / 2,
    top: box.y + (box.height - height) / 2,
    width,
    height,
    transform: turn === 0 ? undefined : `rotate(${turn}deg)`,
    objectFit: 'fill',
  };
}

export function AppearanceImage({
  src,
  box,
  rotation,
  title,
  ...data
}: {
  src: string;
  box: Box;
  rotation: number;
  title: string;
  [dataAttribute: `data-${string}`]: string | undefined;
}) {
  return (
    <img
      src={src}
      alt={title}
      title={title}
      draggable={false}
      {...data}
      style={{ ...turnedImageStyle(box, rotation), pointerEvents: 'none' }}
    />
  );
}
