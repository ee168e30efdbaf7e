import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { showToast } from '../../ui/toasts/toastStore';
import { fetchUsers, userLabel, usersByTeam, type ServerUser } from './workspaceApi';

/** The server's users as grouped choices (by team), loaded once per form. */
export function useUserChoices(exclude: ReadonlyArray<string | number> = []) {
  const { t } = useTranslation();
  const [users, setUsers] = useState<ServerUser[]>([]);
  useEffect(() => {
    void fetchUsers().then(setUsers, () =>
      showToast({ alertType: 'error', title: t('signing.usersFailed', 'Failed to load users') }),
    );
  }, [t]);
  const excluded = exclude.map(String).join('\n');
  return useMemo(() => {
    const skip = new Set(excluded.split('\n'));
    return usersByTeam(
      users.filter((user) => !skip.has(String(user.userId))),
      t('signing.noTeam', 'No Team'),
    ).map((group) => ({
      group: group.team,
      items: group.users.map((user) => ({ value: String(user.userId), label: userLabel(user) })),
    }));
  }, [users, excluded, t]);
}
