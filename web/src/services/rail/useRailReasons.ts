import { useEffect, useMemo } from 'react';

import { useAppConfig } from '../../server/AppConfigProvider';
import { useToolRegistry } from '../toolRegistry/toolRegistryContext';
import {
  computeRailReasons,
  readCachedRailReasons,
  writeCachedRailReasons,
  type RailReasons,
} from './railReasons';

/** The rail's reasons: last start's until the server has answered, then the server's. */
export function useRailReasons(): RailReasons {
  const { endpointAvailability, availabilityLoading } = useToolRegistry();
  const { config, loading } = useAppConfig();
  const cached = useMemo(() => readCachedRailReasons(), []);
  const ready = !availabilityLoading && endpointAvailability !== null && !loading;
  const fresh = useMemo(
    () => (ready ? computeRailReasons(endpointAvailability ?? {}, config) : null),
    [ready, endpointAvailability, config],
  );
  useEffect(() => {
    if (fresh) writeCachedRailReasons(fresh);
  }, [fresh]);
  return fresh ?? cached;
}
