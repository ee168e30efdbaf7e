// The menu of a selected pending redaction mark: take it back, or apply it alone.
import { Button, Group } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { EditStore } from '../editing/editStore';
import { ApplyWarning } from './ApplyWarning';

export function RedactMarkMenu({
  store,
  id,
  left,
  top,
}: {
  store: EditStore;
  id: string;
  left: number;
  top: number;
}) {
  const { t } = useTranslation();
  const done = () => store.set({ selectedId: null });
  return (
    <div
      className="vq-annotation-menu"
      data-testid="redact-mark-menu"
      role="toolbar"
      aria-label={t('redact.mark.menu', 'Redaction mark')}
      style={{ left, top }}
      onPointerDown={(event) => event.stopPropagation()}
    >
      <Group gap={4} wrap="nowrap">
        <Button
          size="compact-xs"
          variant="subtle"
          onClick={() => {
            store.history.remove([id]);
            done();
          }}
        >
          {t('redact.mark.remove', 'Remove this mark')}
        </Button>
        <ApplyWarning>
          <Button
            size="compact-xs"
            color="red"
            onClick={() => {
              store.applyPendingMarks([id]);
              done();
            }}
          >
            {t('redact.mark.apply', 'Apply')}
          </Button>
        </ApplyWarning>
      </Group>
    </div>
  );
}
