import { useMediaQuery } from '@mantine/hooks';

import { NARROW_QUERY } from '../../../frame/main/MainView';

/**
 * The phone form of the editor: at the width where the frame shows the tools and the
 * workspace as separate slides, the inspector cannot sit beside the page, so its
 * content moves into sheets over the stage.
 */
export function useCompactLayout(): boolean {
  return useMediaQuery(NARROW_QUERY, window.matchMedia?.(NARROW_QUERY).matches ?? false, {
    getInitialValueInEffect: false,
  });
}
