/** The eight restrictions a password-protected PDF can carry, and the permission bits they mirror. */
export const PERMISSION_FLAGS = [
  'preventAssembly',
  'preventExtractContent',
  'preventExtractForAccessibility',
  'preventFillInForm',
  'preventModify',
  'preventModifyAnnotations',
  'preventPrinting',
  'preventPrintingFaithful',
] as const;

export type PermissionFlag = (typeof PERMISSION_FLAGS)[number];
export type PermissionFlags = Record<PermissionFlag, boolean>;

export const PERMISSION_BITS: Readonly<Record<PermissionFlag, number>> = {
  preventAssembly: 1024,
  preventExtractContent: 16,
  preventExtractForAccessibility: 512,
  preventFillInForm: 256,
  preventModify: 8,
  preventModifyAnnotations: 32,
  preventPrinting: 4,
  preventPrintingFaithful: 2048,
};

export const PERMISSION_LABELS: Readonly<Record<PermissionFlag, string>> = {
  preventAssembly: 'Prevent assembly of document',
  preventExtractContent: 'Prevent content extraction',
  preventExtractForAccessibility: 'Prevent extraction for accessibility',
  preventFillInForm: 'Prevent filling in form',
  preventModify: 'Prevent modification',
  preventModifyAnnotations: 'Prevent annotation modification',
  preventPrinting: 'Prevent printing',
  preventPrintingFaithful: 'Prevent printing different formats',
};

export const NO_RESTRICTIONS: PermissionFlags = Object.fromEntries(
  PERMISSION_FLAGS.map((flag) => [flag, false]),
) as PermissionFlags;

/** A document's user permission word read as restrictions: a cleared bit is a prevented action. */
export function flagsFromPermissionWord(word: number): PermissionFlags {
  return Object.fromEntries(
    PERMISSION_FLAGS.map((flag) => [flag, (word & PERMISSION_BITS[flag]) === 0]),
  ) as PermissionFlags;
}

/** The restrictions as form fields, in their fixed order. */
export function permissionFields(flags: PermissionFlags): Record<PermissionFlag, boolean> {
  return Object.fromEntries(PERMISSION_FLAGS.map((flag) => [flag, Boolean(flags[flag])])) as PermissionFlags;
}
