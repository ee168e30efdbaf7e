import { useTranslation } from 'react-i18next';

import { PageField } from '../shared/PageField';
import type { ToolSettingsProps } from '../shared/settingsProps';
import type { RemovePagesParameters } from './operation';

export default function RemovePagesSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<RemovePagesParameters>) {
  const { t } = useTranslation();
  return (
    <PageField
      label={t('removePages.pageNumbers', 'Pages to remove')}
      placeholder={t('removePages.placeholder', 'e.g. 1,3,5-8')}
      value={parameters.pageNumbers}
      disabled={disabled}
      onChange={(value) => onParameterChange('pageNumbers', value)}
      invalidText={t(
        'removePages.invalidPages',
        'Invalid page number format. Use numbers, ranges (1-5), or mathematical expressions (2n+1)',
      )}
    />
  );
}
