/**
 * Who hears a key first, read top to bottom within each scope. Entries that only watch
 * keys, or share an Escape, leave the key to those below them.
 */
export const SHORTCUT_PRIORITY = {
  // Heard before the focused control.
  textSelectionWatch: 1000,
  game: 900,
  tour: 900,
  shortcutRecording: 800,
  annotationDismiss: 700,
  ruler: 600,
  toolHotkeys: 500,
  viewer: 400,
  // Heard after the focused control.
  editorFindBar: 200,
  editor: 100,
  feature: 0,
} as const;
