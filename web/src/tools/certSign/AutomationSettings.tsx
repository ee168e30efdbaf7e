import { useEffect, useMemo } from 'react';

import { useAppConfig } from '../../server/AppConfigProvider';
import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import { CertSignSettings } from './CertSignSettings';
import { defaultCertSignParameters, type CertSignParameters } from './parameters';
import { availableSources, enforceAvailableSource } from './sources';

/** Certificate Sign as an automation step: the panel's three forms on one page. */
export default function CertSignAutomationSettings({
  parameters,
  onParameterChange,
  disabled,
}: AutomationSettingsProps) {
  const { config, loading } = useAppConfig();
  const sources = useMemo(() => availableSources(config), [config]);
  const values = { ...defaultCertSignParameters, ...(parameters as Partial<CertSignParameters>) };

  // A step saved while the server offered its certificate or a device falls
  // back to an upload once that source is gone, as the panel does.
  const allowed = enforceAvailableSource(values, sources);
  useEffect(() => {
    if (loading || allowed === values) return;
    for (const key of Object.keys(allowed) as Array<keyof CertSignParameters>) {
      if (allowed[key] !== values[key]) onParameterChange(key, allowed[key]);
    }
  });

  return (
    <CertSignSettings
      parameters={values}
      sources={sources}
      disabled={disabled}
      onParameterChange={(key, value) => onParameterChange(key, value)}
    />
  );
}
