import { Button } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { useFormFill } from '../../../forms';

export function SaveChangesButton({ onSave }: { onSave: () => void }) {
  const { t } = useTranslation();
  const form = useFormFill();
  return (
    <Button size="xs" onClick={onSave} disabled={form.changeCount === 0 || form.saving} loading={form.saving}>
      {t('formDesigner.saveChanges', 'Save {{count}} change(s)', { count: form.changeCount })}
    </Button>
  );
}
