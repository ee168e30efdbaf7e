import {
  ArrowLeftRight,
  Bot,
  Briefcase,
  BrushCleaning,
  Check,
  Cloud,
  Copy,
  Crop,
  Download,
  Eye,
  FileText,
  Folder,
  Pencil,
  Play,
  RotateCcw,
  RotateCw,
  Scissors,
  Search,
  Server,
  Settings,
  Shield,
  ShieldCheck,
  Shrink,
  Sparkles,
  Star,
  Trash,
  Type,
  Upload,
  Wrench,
  type LucideIcon,
} from 'lucide-react';

import { ownEntry } from '../../automation/lookup';
import { translate } from '../../i18n/translate';

export interface IconChoice {
  key: string;
  icon: LucideIcon;
  label: string;
  labelKey: string;
}

const choice = (key: string, icon: LucideIcon, label: string): IconChoice => ({
  key,
  icon,
  label,
  labelKey: `automate.icons.${key}`,
});

/** The icons a saved automation can carry, keyed as records store them. */
export const ICON_CHOICES: readonly IconChoice[] = [
  choice('SettingsIcon', Settings, 'Settings'),
  choice('CompressIcon', Shrink, 'Compress'),
  choice('SwapHorizIcon', ArrowLeftRight, 'Convert'),
  choice('CleaningServicesIcon', BrushCleaning, 'Clean'),
  choice('CropIcon', Crop, 'Crop'),
  choice('TextFieldsIcon', Type, 'Text'),
  choice('PictureAsPdfIcon', FileText, 'PDF'),
  choice('EditIcon', Pencil, 'Edit'),
  choice('DeleteIcon', Trash, 'Delete'),
  choice('FolderIcon', Folder, 'Folder'),
  choice('CloudIcon', Cloud, 'Cloud'),
  choice('StorageIcon', Server, 'Storage'),
  choice('SearchIcon', Search, 'Search'),
  choice('DownloadIcon', Download, 'Download'),
  choice('UploadIcon', Upload, 'Upload'),
  choice('PlayArrowIcon', Play, 'Play'),
  choice('RotateLeftIcon', RotateCcw, 'Rotate Left'),
  choice('RotateRightIcon', RotateCw, 'Rotate Right'),
  choice('VisibilityIcon', Eye, 'View'),
  choice('ContentCutIcon', Scissors, 'Cut'),
  choice('ContentCopyIcon', Copy, 'Copy'),
  choice('WorkIcon', Briefcase, 'Work'),
  choice('BuildIcon', Wrench, 'Build'),
  choice('AutoAwesomeIcon', Sparkles, 'Magic'),
  choice('SmartToyIcon', Bot, 'Robot'),
  choice('CheckIcon', Check, 'Check'),
  choice('SecurityIcon', ShieldCheck, 'Security'),
  choice('StarIcon', Star, 'Star'),
];

export const DEFAULT_ICON_KEY = 'SettingsIcon';

const BY_KEY: Readonly<Record<string, LucideIcon>> = Object.fromEntries(
  ICON_CHOICES.map((entry) => [entry.key, entry.icon]),
);

/** The suggested chains name their icons directly. */
const BY_NAME: Readonly<Record<string, LucideIcon>> = {
  'shield-check': ShieldCheck,
  shield: Shield,
  shrink: Shrink,
  star: Star,
};

/** An icon key's icon; anything unknown (own entries only) draws the settings icon. */
export function iconForKey(key: string | undefined): LucideIcon {
  return (key ? ownEntry(BY_KEY, key) : undefined) ?? Settings;
}

export function iconForName(name: string): LucideIcon {
  return ownEntry(BY_NAME, name) ?? Settings;
}

export function iconLabel(entry: IconChoice): string {
  return translate(entry.labelKey, entry.label); // extract-ignore: keys come from the table
}
