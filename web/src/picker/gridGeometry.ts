export interface Box {
  left: number;
  right: number;
  top: number;
}

export interface GridGeometry {
  left: number;
  top: number;
  width: number;
}

const MIN_WIDTH = 360;

/**
 * Where the full-screen grid sits: from the rail's inner edge across the
 * workbench to the tool panel's outer edge, at least 360 px wide. Right to
 * left, the same band mirrored: from the panel's outer (left) edge to the rail.
 */
export function gridGeometry(rail: Box | null, panel: Box, rtl: boolean): GridGeometry {
  if (rtl) {
    const right = rail ? rail.left : panel.right;
    const left = Math.min(panel.left, right - MIN_WIDTH);
    return { left, top: panel.top, width: right - left };
  }
  const left = rail ? rail.right : panel.left;
  const width = Math.max(MIN_WIDTH, panel.right - left);
  return { left, top: panel.top, width };
}
