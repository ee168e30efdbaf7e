// Which of the signing items are unread for the signed-in user.
import { useMemo } from 'react';

import { seenStore, useSeenVersion, useSignedInUserId } from './seenStore';
import type { SigningItem } from './signingItems';
import { isUnread, recordSeen } from './unreadStore';

export function useUnreadItems(items: readonly SigningItem[]) {
  const userId = useSignedInUserId();
  const version = useSeenVersion();
  const unread = useMemo(() => {
    void version;
    return new Set(items.filter((item) => isUnread(seenStore, userId, item)).map((item) => item.sessionId));
  }, [items, userId, version]);
  return { unread, markSeen: (item: SigningItem) => recordSeen(seenStore, userId, item) };
}
