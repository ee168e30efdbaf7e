import { Kbd, Modal, Stack, Table, Text } from '@mantine/core';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { editorStore } from '../../store/storeInstance';
import { useEditorFields } from '../../store/useEditorState';
import { copiedText, cutSelection, pasteAsRun } from './clipboard';
import { handleShortcut, inRunBox, typingTarget } from './editorShortcuts';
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
    const keydown = (event: KeyboardEvent) => {
      if (event.defaultPrevented) return;
      const store = editorStore();
      const mod = event.ctrlKey || event.metaKey;
      const key = event.key.toLowerCase();
      if (typingTarget(event.target)) {
        // In a run box, duplicating and grouping act on its run (other keys type or move the caret).
        if (inRunBox(event.target) && mod && !event.altKey && (key === 'd' || key === 'm'))
          if (handleShortcut(event, store)) event.preventDefault();
        return;
      }
      if (
        mod &&
        !event.altKey &&
        (key === 'c' || key === 'x' || key === 'v') &&
        store.getState().hasDocument
      ) {
        if (key === 'v') {
          trimPaste = event.shiftKey;
          area.value = '';
        } else {
          const text = copiedText(store);
          if (!text) return;
          cutting = key === 'x';
          area.value = text;
        }
        area.focus();
        area.select();
        return;
      }
      if (handleShortcut(event, store)) event.preventDefault();
    };
    const copied = () => {
      if (cutting) cutSelection(editorStore());
      cutting = false;
      queueMicrotask(release);
    };
    const pasted = (event: ClipboardEvent) => {
      event.preventDefault();
      pasteAsRun(editorStore(), event.clipboardData?.getData('text/plain') ?? '', trimPaste);
      release();
    };
    window.addEventListener('keydown', keydown);
    area.addEventListener('copy', copied);
    area.addEventListener('cut', copied);
    area.addEventListener('paste', pasted);
    return () => {
      window.removeEventListener('keydown', keydown);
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
