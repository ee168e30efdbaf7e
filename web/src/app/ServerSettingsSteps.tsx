import { useEffect } from 'react';

import { applyServerLanguages } from '../i18n/i18n';
import { useAppConfig } from '../server/AppConfigProvider';
import { usePreferences } from '../ui/preferences/PreferencesProvider';

/** Applies the server's language list and default once its configuration has loaded. */
export function ServerLanguageStep() {
  const { config, loading } = useAppConfig();
  useEffect(() => {
    if (loading || !config) return;
    void applyServerLanguages(config.languages, config.defaultLocale);
  }, [config, loading]);
  return null;
}

/** Hands the server's defaults for the hiding preferences to the preference service. */
export function ServerPreferenceDefaultsStep() {
  const { config } = useAppConfig();
  const { updateServerDefaults } = usePreferences();
  useEffect(() => {
    if (!config) return;
    updateServerDefaults({
      hideUnavailableTools: config.defaultHideUnavailableTools ?? false,
      hideUnavailableConversions: config.defaultHideUnavailableConversions ?? false,
    });
  }, [config, updateServerDefaults]);
  return null;
}
