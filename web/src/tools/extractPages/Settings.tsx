import { useTranslation } from 'react-i18next';

import { PageField } from '../shared/PageField';
import type { ToolSettingsProps } from '../shared/settingsProps';
import type { ExtractPagesParameters } from './operation';

export default function ExtractPagesSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<ExtractPagesParameters>) {
  const { t } = useTranslation();
  return (
    <PageField
      label={t('extractPages.pagesToExtract', 'Pages to Extract')}
      placeholder={t('extractPages.placeholder', 'e.g., 1,3,5-8 or odd & 1-10')}
      value={parameters.selectedPages}
      disabled={disabled}
      syntaxHint
      onChange={(value) => onParameterChange('selectedPages', value)}
    />
  );
}
