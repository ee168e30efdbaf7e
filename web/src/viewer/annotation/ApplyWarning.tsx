// The warning on every button that applies redactions: there is no way back.
import { Tooltip } from '@mantine/core';
import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

export function ApplyWarning({ children }: { children: ReactElement }) {
  const { t } = useTranslation();
  return (
    <Tooltip
      label={t(
        'redact.manual.applyWarning',
        '⚠️ Permanent application, cannot be undone and the data underneath will be deleted',
      )}
      multiline
      w={260}
      withArrow
    >
      {children}
    </Tooltip>
  );
}
