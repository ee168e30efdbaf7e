import {
  Bot,
  Code,
  Download,
  MessageSquareText,
  PenTool,
  Rows3,
  Shield,
  ShieldCheck,
  SlidersHorizontal,
  Trash,
  Wrench,
  type LucideIcon,
} from 'lucide-react';

// Only the icons the registry's groups name, so the whole icon set stays out of the bundle.
const ICONS: Record<string, LucideIcon> = {
  bot: Bot,
  code: Code,
  download: Download,
  'message-square-text': MessageSquareText,
  'pen-tool': PenTool,
  'rows-3': Rows3,
  shield: Shield,
  'shield-check': ShieldCheck,
  'sliders-horizontal': SlidersHorizontal,
  trash: Trash,
  wrench: Wrench,
};

export function SubcategoryIcon({ name, size = 16 }: { name: string; size?: number }) {
  const Icon = ICONS[name] ?? Wrench;
  return <Icon size={size} aria-hidden />;
}
