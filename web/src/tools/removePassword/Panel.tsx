import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { removePasswordOperationConfig } from './operation';
import RemovePasswordSettings from './Settings';

export default function RemovePasswordPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="removePassword"
      config={removePasswordOperationConfig}
      endpointName="remove-password"
      failureText={t(
        'removePassword.error.failed',
        'An error occurred while removing the password from the PDF.',
      )}
      Settings={RemovePasswordSettings}
      texts={{
        settings: t('removePassword.password.title', 'Password'),
        submit: t('removePassword.submit', 'Remove Password'),
        results: t('removePassword.results.title', 'Decrypted PDF'),
      }}
    />
  );
}
