/** The scripts the server can set text in, for watermarks and stamps. */
export const ALPHABETS: ReadonlyArray<{ value: string; label: string }> = [
  { value: 'roman', label: 'Roman' },
  { value: 'arabic', label: 'Arabic' },
  { value: 'japanese', label: 'Japanese' },
  { value: 'korean', label: 'Korean' },
  { value: 'chinese', label: 'Chinese (Simplified)' },
  { value: 'thai', label: 'Thai' },
];

// The server's fonts carry no emoji: they would print as empty boxes.
const EMOJI =
  /[\u{1F600}-\u{1F64F}\u{1F300}-\u{1F5FF}\u{1F680}-\u{1F6FF}\u{1F1E0}-\u{1F1FF}\u{2600}-\u{26FF}\u{2700}-\u{27BF}]/gu;

/** Typed text without the emoji ranges the server cannot draw. */
export function withoutEmoji(text: string): string {
  return text.replace(EMOJI, '');
}

/** A number typed into a size field: at least 1, anything that is no number reads as 12. */
export function readFontSize(value: unknown): number {
  const number = typeof value === 'number' ? value : Number.parseFloat(String(value));
  if (!Number.isFinite(number)) return 12;
  return Math.max(1, number);
}
