// Document permission bits as the PDF standard numbers them.

export const PdfPermission = {
  Print: 4,
  ModifyContents: 8,
  CopyContents: 16,
  ModifyAnnotations: 32,
  FillForms: 256,
  ExtractForAccessibility: 512,
  AssembleDocument: 1024,
  PrintHighQuality: 2048,
  AllowAll: 3900,
} as const;

export type PermissionFlag = Exclude<keyof typeof PdfPermission, 'AllowAll'>;

export interface DocumentPermissions {
  isEncrypted: boolean;
  isOwnerUnlocked: boolean;
  permissions: number;
  canPrint: boolean;
  canModifyContents: boolean;
  canCopyContents: boolean;
  canModifyAnnotations: boolean;
  canFillForms: boolean;
  canExtractForAccessibility: boolean;
  canAssembleDocument: boolean;
  canPrintHighQuality: boolean;
}

/** A word of 0 or exactly `AllowAll` grants everything; otherwise the bit decides. */
export function isGranted(permissions: number, flag: PermissionFlag): boolean {
  if (permissions === 0 || permissions === PdfPermission.AllowAll) return true;
  return (permissions & PdfPermission[flag]) !== 0;
}

export function documentPermissions(
  permissions: number,
  isEncrypted: boolean,
  isOwnerUnlocked: boolean,
): DocumentPermissions {
  const can = (flag: PermissionFlag) => isGranted(permissions, flag);
  return {
    isEncrypted,
    isOwnerUnlocked,
    permissions,
    canPrint: can('Print'),
    canModifyContents: can('ModifyContents'),
    canCopyContents: can('CopyContents'),
    canModifyAnnotations: can('ModifyAnnotations'),
    canFillForms: can('FillForms'),
    canExtractForAccessibility: can('ExtractForAccessibility'),
    canAssembleDocument: can('AssembleDocument'),
    canPrintHighQuality: can('PrintHighQuality'),
  };
}

/** Whether an action is allowed; an owner who unlocked the document may do anything. */
export function getEffectivePermission(state: DocumentPermissions, flag: PermissionFlag): boolean {
  return state.isOwnerUnlocked || isGranted(state.permissions, flag);
}

export const DEFAULT_PERMISSIONS: DocumentPermissions = documentPermissions(
  PdfPermission.AllowAll,
  false,
  false,
);
