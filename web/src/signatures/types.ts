// The shapes shared by the signature tools, the placement layer and the library.

export type SignatureType = 'canvas' | 'image' | 'text';
export type TextAlignment = 'left' | 'center' | 'right';

/** The tool's parameters, which are also what a click on a page places. */
export interface SignatureParameters {
  signatureType: SignatureType;
  /** PNG data URL for drawn and image signatures. */
  signatureData?: string;
  signerName?: string;
  fontFamily: string;
  fontSize: number;
  textColor: string;
  textAlign: TextAlignment;
}

export const DEFAULT_SIGNATURE_PARAMETERS: SignatureParameters = {
  signatureType: 'canvas',
  signerName: '',
  fontFamily: 'Helvetica',
  fontSize: 16,
  textColor: '#000000',
  textAlign: 'left',
};

export type SignatureScope = 'personal' | 'shared' | 'localStorage';

export interface SavedSignature {
  id: string;
  type: SignatureType;
  dataUrl: string;
  signerName?: string;
  fontFamily?: string;
  fontSize?: number;
  textColor?: string;
  label: string;
  scope: SignatureScope;
  createdAt: number;
  updatedAt: number;
}

/**
 * An item placed on a page, in PDF points measured from the page box's top-left
 * corner (0-based page index), as the placement layer reports it.
 */
export interface PlacedSignature {
  id: string;
  pageIndex: number;
  x: number;
  y: number;
  width: number;
  height: number;
  /** The image stamped into the page. */
  dataUrl: string;
}

export interface Size {
  width: number;
  height: number;
}
