import { useEffect, useState } from 'react';

import { apiClient } from '../../server/apiClient';
import { IMAGEMAGICK_GROUP } from './parameters';

let answer: Promise<boolean> | null = null;

/** Whether the server can make line art; asked once per page, an unanswered question counts as yes. */
function imageMagickEnabled(): Promise<boolean> {
  answer ??= apiClient
    .get<unknown>(`/api/v1/config/group-enabled?group=${encodeURIComponent(IMAGEMAGICK_GROUP)}`, {
      suppressErrorToast: true,
    })
    .then((reply) => reply.data !== false && reply.data !== 'false')
    .catch(() => true);
  return answer;
}

export function useImageMagickEnabled(): boolean {
  const [enabled, setEnabled] = useState(true);
  useEffect(() => {
    let current = true;
    void imageMagickEnabled().then((known) => current && setEnabled(known));
    return () => {
      current = false;
    };
  }, []);
  return enabled;
}
