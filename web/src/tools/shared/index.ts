export { PageField, pageFieldShowsError, type PageFieldProps } from './PageField';
export {
  BOTTOM_UP_POSITIONS,
  PositionGrid,
  TOP_DOWN_POSITIONS,
  type PositionGridProps,
} from './PositionGrid';
export { averageLuminance, labelColorFor, type PixelSource } from './labelColor';
