import { Kbd, Modal, Stack, Table, Text } from '@mantine/core';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { modalDialogOpen, registerShortcut } from '../../../services/keyboard/keyDispatcher';
import { SHORTCUT_PRIORITY } from '../../../services/keyboard/priorities';
import { editorStore } from '../../store/storeInstance';
import { useEditorFields } from '../../store/useEditorState';
import { copiedText, cutSelection, pasteAsRun } from './clipboard';
import { handleShortcut, inRunBox, RUN_BOX } from './editorShortcuts';
import { shortcutSections } from './shortcutTable';

/**
 * The editor's keyboard shortcuts and clipboard. Copy, cut and paste outside any
 * field go through an off-screen text area, so the browser's own clipboard does the
 * work (and no permission is asked for).
 */
function useEditorShortcuts(): void {
  useEffect(() => {
    const area = document.createElement('textarea');
    area.setAttribute('aria-hidden', 'true');
    area.tabIndex = -1;
    area.dataset.testid = 'text-editor-clipboard';
    Object.assign(area.style, { position: 'fixed', left: '-10000px', top: '0', width: '1px', height: '1px' });
    document.body.appendChild(area);
    let trimPaste = false;
    let cutting = false;
    const release = () => {
      area.value = '';
      area.blur();
    };
    const command = (event: KeyboardEvent, ...keys: string[]) =>
      (event.ctrlKey || event.metaKey) && !event.altKey && keys.includes(event.key.toLowerCase());
    const taken = (event: KeyboardEvent) => {
      if (!handleShortcut(event, editorStore())) return false;
      event.preventDefault();
    };
    const removers = [
      // In a run box, duplicating and grouping act on its run (other keys type or move the caret).
      registerShortcut({
        id: 'text-editor-run-box',
        priority: SHORTCUT_PRIORITY.editor,
        whileTyping: RUN_BOX,
        keyTest: (event) => !event.defaultPrevented && inRunBox(event.target) && command(event, 'd', 'm'),
        perform: taken,
      }),
      registerShortcut({
        id: 'text-editor-clipboard',
        priority: SHORTCUT_PRIORITY.editor,
        keyTest: (event) =>
          !event.defaultPrevented && command(event, 'c', 'x', 'v') && editorStore().getState().hasDocument,
        perform: (event) => {
          if (event.key.toLowerCase() === 'v') {
            trimPaste = event.shiftKey;
            area.value = '';
          } else {
            const text = copiedText(editorStore());
            if (!text) return false;
            cutting = event.key.toLowerCase() === 'x';
            area.value = text;
          }
          area.focus();
          area.select();
        },
      }),
      // ? and F1 also close the table they opened, which is a dialog.
      registerShortcut({
        id: 'text-editor-help',
        priority: SHORTCUT_PRIORITY.editor,
        inDialog: true,
        keyTest: (event) =>
          !event.defaultPrevented &&
          (event.key === '?' || event.key === 'F1') &&
          (!modalDialogOpen() || editorStore().getState().helpOpen),
        perform: taken,
      }),
      registerShortcut({
        id: 'text-editor-keys',
        priority: SHORTCUT_PRIORITY.editor,
        keyTest: (event) => !event.defaultPrevented,
        perform: taken,
      }),
    ];
    // The text is handed to the event itself: the browser's own copy would read the
    // area only after the listeners' microtasks, and by then it must be empty again.
    const copied = (event: ClipboardEvent) => {
      if (event.clipboardData) {
        event.clipboardData.setData('text/plain', area.value);
        event.preventDefault();
      }
      if (cutting) cutSelection(editorStore());
      cutting = false;
      release();
    };
    const pasted = (event: ClipboardEvent) => {
      event.preventDefault();
      pasteAsRun(editorStore(), event.clipboardData?.getData('text/plain') ?? '', trimPaste);
      release();
    };
    area.addEventListener('copy', copied);
    area.addEventListener('cut', copied);
    area.addEventListener('paste', pasted);
    return () => {
      removers.forEach((remove) => remove());
      area.remove();
    };
  }, []);
}

/** The "Keyboard shortcuts" dialog, and the keys it lists. */
export function ShortcutsHelp() {
  const { t } = useTranslation();
  const state = useEditorFields('helpOpen');
  useEditorShortcuts();
  return (
    <Modal
      opened={state.helpOpen}
      onClose={() => editorStore().setHelpOpen(false)}
      title={t('pdfTextEditor.help.title', 'Keyboard shortcuts')}
      size="lg"
    >
      <Stack gap="sm" data-testid="text-editor-help">
        {shortcutSections().map((section) => (
          <Stack gap={4} key={section.title}>
            <Text fw={600} size="sm">
              {section.title}
            </Text>
            <Table withRowBorders={false} verticalSpacing={2}>
              <Table.Tbody>
                {section.rows.map((row) => (
                  <Table.Tr key={row.description}>
                    <Table.Td w="40%">
                      <Kbd size="xs">{row.keys}</Kbd>
                    </Table.Td>
                    <Table.Td>{row.description}</Table.Td>
                  </Table.Tr>
                ))}
              </Table.Tbody>
            </Table>
          </Stack>
        ))}
      </Stack>
    </Modal>
  );
}
