import { Alert, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { useFormFill } from '../../../forms';

/** What the last commit could not apply; closing it forgets the report. */
export function SkippedEditsNotice() {
  const { t } = useTranslation();
  const { skippedEdits, skippedTotal, clearSkippedEdits } = useFormFill();
  const count = Math.max(skippedTotal, skippedEdits.length);
  if (count === 0) return null;
  const unlisted = skippedTotal - skippedEdits.length;
  return (
    <Alert
      color="yellow"
      variant="light"
      withCloseButton
      onClose={clearSkippedEdits}
      data-testid="form-skipped-edits"
    >
      <Text size="sm" fw={500}>
        {t('formDesigner.skippedTitle', '{{count}} changes could not be applied:', { count })}
      </Text>
      {skippedEdits.map((edit, index) => (
        <Text key={index} size="xs">
          {edit.target ? `${edit.target}: ${edit.reason}` : edit.reason}
        </Text>
      ))}
      {unlisted > 0 && (
        <Text size="xs" c="dimmed">
          {t('formDesigner.skippedMore', '{{count}} more not listed.', { count: unlisted })}
        </Text>
      )}
    </Alert>
  );
}
