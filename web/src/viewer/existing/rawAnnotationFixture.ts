// One annotation as the engine reads it, for tests: a plain note unless told otherwise.
import { Subtype } from '../annotation/toolStyles';
import type { RawAnnotation } from './existingAnnotation';

export const rawAnnotation = (partial: Partial<RawAnnotation>): RawAnnotation => ({
  pageIndex: 0,
  index: 0,
  objectNumber: 0,
  subtype: Subtype.Text,
  rect: [100, 600, 124, 624],
  name: '',
  contents: '',
  author: '',
  modified: '',
  created: '',
  inReplyToObject: 0,
  replyType: '',
  customData: null,
  color: null,
  fillColor: null,
  opacity: 1,
  strokeWidth: 0,
  ...partial,
});
