import { allowedTargets, IMAGE_EXTENSIONS, isKnownSource, WEB_EXTENSIONS } from './formats';
import type { ConvertParameters, SmartDetectionType } from './parameters';

export type DetectedPair = Pick<
  ConvertParameters,
  'fromExtension' | 'toExtension' | 'isSmartDetection' | 'smartDetectionType'
>;

/** A file's extension as Convert reads it: lower case, "jpeg" as "jpg", empty when there is none. */
export function convertExtensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  if (dot <= 0 || dot === name.length - 1) return '';
  const extension = name.slice(dot + 1).toLowerCase();
  return extension === 'jpeg' ? 'jpg' : extension;
}

function sourceForExtension(extension: string): string {
  if (extension === '') return 'any';
  return isKnownSource(extension) ? extension : `file-${extension}`;
}

/** The target kept when still allowed, else the only allowed one, else none. */
function keptTarget(source: string, currentTarget: string): string {
  const targets = allowedTargets(source);
  if (targets.includes(currentTarget)) return currentTarget;
  return targets.length === 1 ? targets[0]! : '';
}

function smart(type: Exclude<SmartDetectionType, 'none'>, source: string): DetectedPair {
  return { fromExtension: source, toExtension: 'pdf', isSmartDetection: true, smartDetectionType: type };
}

/** The pair Convert proposes for a set of selected file names. */
export function detectPair(names: readonly string[], currentTarget: string): DetectedPair {
  if (names.length === 0) {
    return { fromExtension: '', toExtension: '', isSmartDetection: false, smartDetectionType: 'none' };
  }
  const extensions = [...new Set(names.map(convertExtensionOf))];
  if (extensions.length === 1) {
    const source = sourceForExtension(extensions[0]!);
    return {
      fromExtension: source,
      toExtension: keptTarget(source, currentTarget),
      isSmartDetection: false,
      smartDetectionType: 'none',
    };
  }
  if (extensions.every((extension) => IMAGE_EXTENSIONS.includes(extension))) return smart('images', 'image');
  if (extensions.every((extension) => WEB_EXTENSIONS.includes(extension))) return smart('web', 'html');
  return smart('mixed', 'any');
}

/** Which files a hand-chosen source selects: "any" all of them, "image" the images, else its extension. */
export function matchesSource(name: string, source: string): boolean {
  const extension = convertExtensionOf(name);
  if (source === 'any') return true;
  if (source === 'image') return IMAGE_EXTENSIONS.includes(extension);
  if (source.startsWith('file-')) return extension === source.slice('file-'.length);
  return extension === (source === 'jpeg' ? 'jpg' : source);
}
