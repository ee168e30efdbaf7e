import { translate } from '../../../i18n/translate';

export interface ShortcutRow {
  keys: string;
  description: string;
}

export interface ShortcutSection {
  title: string;
  rows: ShortcutRow[];
}

const isMac = () => typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform);

/** The help dialog's table: what each key does, with the platform's modifier. */
export function shortcutSections(): ShortcutSection[] {
  const mod = isMac() ? '⌘' : 'Ctrl';
  const row = (keys: string, description: string): ShortcutRow => ({ keys, description });
  return [
    {
      title: translate('pdfTextEditor.help.editing', 'Editing'),
      rows: [
        row('Shift+Click', translate('pdfTextEditor.help.toggle', 'Add / remove a run from selection')),
        row(
          `Drag / Shift+Drag`,
          translate(
            'pdfTextEditor.help.marquee',
            'Drag on empty space to select several objects (Shift adds)',
          ),
        ),
        row(`${mod}+Drag`, translate('pdfTextEditor.help.move', 'Move text run')),
        row(`${mod}+A`, translate('pdfTextEditor.help.selectAll', 'Select all')),
        row(`${mod}+M`, translate('pdfTextEditor.help.group', 'Group selected runs into one paragraph')),
        row(`${mod}+D`, translate('pdfTextEditor.help.duplicate', 'Duplicate selected')),
        row('Delete / Backspace', translate('pdfTextEditor.help.remove', 'Remove selected')),
        row(`${mod}+Z / ${mod}+Shift+Z`, translate('pdfTextEditor.help.undoRedo', 'Undo / Redo')),
      ],
    },
    {
      title: translate('pdfTextEditor.help.clipboard', 'Clipboard'),
      rows: [
        row(`${mod}+C`, translate('pdfTextEditor.help.copy', 'Copy selected text')),
        row(`${mod}+X`, translate('pdfTextEditor.help.cut', 'Cut selected (copy + delete)')),
        row(`${mod}+V`, translate('pdfTextEditor.help.paste', 'Paste clipboard text as new run')),
        row(`${mod}+Shift+V`, translate('pdfTextEditor.help.pastePlain', 'Paste as plain text')),
      ],
    },
    {
      title: translate('pdfTextEditor.help.find', 'Find & replace'),
      rows: [
        row(`${mod}+F`, translate('pdfTextEditor.help.openFind', 'Open find bar (and replace)')),
        row(
          `${mod}+G / F3`,
          translate('pdfTextEditor.help.nextMatch', 'Next match (add Shift for previous)'),
        ),
      ],
    },
    {
      title: translate('pdfTextEditor.help.navigation', 'Navigation'),
      rows: [
        row('Page Up / Page Down', translate('pdfTextEditor.help.pages', 'Previous / next page')),
        row(`${mod}+Home / ${mod}+End`, translate('pdfTextEditor.help.ends', 'First / last page')),
        row(`${mod}+Wheel`, translate('pdfTextEditor.help.zoom', 'Zoom in / out')),
      ],
    },
    {
      title: translate('pdfTextEditor.help.document', 'Document'),
      rows: [
        row(`${mod}+S`, translate('pdfTextEditor.help.save', 'Save to your workspace')),
        row('? / F1', translate('pdfTextEditor.help.help', 'This help')),
        row('Esc', translate('pdfTextEditor.help.escape', 'Clear selection / close find / close help')),
      ],
    },
  ];
}
