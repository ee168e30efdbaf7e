// Typing into a text box on the page. The text is kept when the field loses focus (a
// press anywhere else ends the editing and still reaches the page); Escape drops it.
import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';

import type { TextAlign } from './toolStyles';

export interface TextEditing {
  id: string;
  /** In page-box pixels. */
  box: { x: number; y: number; width: number; height: number };
  /** In page-box pixels. */
  fontSize: number;
  color: string;
  align: TextAlign;
  contents: string;
}

const ALIGN: Record<TextAlign, 'left' | 'center' | 'right'> = { 0: 'left', 1: 'center', 2: 'right' };

export function FreeTextEditor({
  editing,
  onDone,
}: {
  editing: TextEditing;
  /** The new text, or null when the editing was dropped. */
  onDone: (text: string | null) => void;
}) {
  const { t } = useTranslation();
  const field = useRef<HTMLTextAreaElement>(null);
  const finished = useRef(false);
  const finish = (text: string | null) => {
    if (finished.current) return;
    finished.current = true;
    onDone(text);
  };
  useEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, []);
  const { box } = editing;
  return (
    <textarea
      ref={field}
      className="vq-free-text-editor"
      data-keeps-selection
      aria-label={t('annotation.editText', 'Edit text')}
      defaultValue={editing.contents}
      style={{
        left: box.x,
        top: box.y,
        width: Math.max(box.width, 40),
        height: Math.max(box.height, editing.fontSize * 1.6),
        fontSize: editing.fontSize,
        color: editing.color,
        textAlign: ALIGN[editing.align],
      }}
      onPointerDown={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        // The page's own keys (delete, copy, paste) stay out of the text while typing.
        event.stopPropagation();
        if (event.key === 'Escape') {
          event.preventDefault();
          finish(null);
        }
      }}
      onBlur={(event) => finish(event.currentTarget.value)}
    />
  );
}
