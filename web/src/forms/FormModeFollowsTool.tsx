import { useEffect } from 'react';

import { useNavigationState } from '../services/navigation/NavigationProvider';
import { useFormFill } from './hooks';

/** The Form Editor works on the server back end; every other tool on the browser one. */
export function FormModeFollowsTool() {
  const { selectedTool } = useNavigationState();
  const { setProviderMode } = useFormFill();
  useEffect(() => {
    setProviderMode(selectedTool === 'formFill' ? 'pdfbox' : 'pdflib');
  }, [selectedTool, setProviderMode]);
  return null;
}
