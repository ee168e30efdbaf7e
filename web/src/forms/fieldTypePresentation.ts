import {
  CircleChevronDown,
  CircleDot,
  List,
  PenTool,
  SquareCheck,
  Type,
  type LucideIcon,
} from 'lucide-react';

import type { FormFieldType } from './types';

/** Icon and colour of each field type, shared by every field list. */
export const FIELD_TYPE_PRESENTATION: Record<FormFieldType, { icon: LucideIcon; color: string }> = {
  text: { icon: Type, color: 'blue' },
  checkbox: { icon: SquareCheck, color: 'green' },
  combobox: { icon: CircleChevronDown, color: 'violet' },
  listbox: { icon: List, color: 'cyan' },
  radio: { icon: CircleDot, color: 'orange' },
  button: { icon: PenTool, color: 'gray' },
  signature: { icon: PenTool, color: 'pink' },
};
