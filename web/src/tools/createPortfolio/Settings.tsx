import { TextInput } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import type { CreatePortfolioParameters } from './operation';

export default function CreatePortfolioSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<CreatePortfolioParameters>) {
  const { t } = useTranslation();
  return (
    <TextInput
      label={t('createPortfolio.coverTitle', 'Cover title')}
      placeholder={t('createPortfolio.coverTitlePlaceholder', 'Optional')}
      value={parameters.coverTitle}
      disabled={disabled}
      onChange={(event) => onParameterChange('coverTitle', event.currentTarget.value)}
    />
  );
}
