import { useCallback, useEffect, useState } from 'react';

import { automationStorage } from '../../automation/storage/automationStorage';
import type { AutomationRecord } from '../../automation/types';

/** The saved automations, newest first; loaded when the panel opens and after every change. */
export function useSavedAutomations(): { automations: AutomationRecord[]; refresh: () => Promise<void> } {
  const [automations, setAutomations] = useState<AutomationRecord[]>([]);
  const refresh = useCallback(async () => {
    try {
      setAutomations(await automationStorage.getAllAutomations());
    } catch (error) {
      console.error('[automate] Could not load saved automations:', error);
      setAutomations([]);
    }
  }, []);
  useEffect(() => {
    void refresh();
  }, [refresh]);
  return { automations, refresh };
}
