// Kept apart from the tools' records, which carry their icons, so that a worker reading a
// file's annotations can name the kinds without loading those.

/** Annotation subtypes as PDFium numbers them. */
export const Subtype = {
  Text: 1,
  Link: 2,
  FreeText: 3,
  Line: 4,
  Square: 5,
  Circle: 6,
  Polygon: 7,
  PolyLine: 8,
  Highlight: 9,
  Underline: 10,
  Squiggly: 11,
  StrikeOut: 12,
  Stamp: 13,
  Caret: 14,
  Ink: 15,
  Redact: 28,
} as const;
