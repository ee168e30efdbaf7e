import { Checkbox, Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { tableText } from '../shared/tableText';

import { PERMISSION_FLAGS, PERMISSION_LABELS, type PermissionFlags } from './permissions';

interface PermissionSettingsProps {
  flags: PermissionFlags;
  onChange: (flags: PermissionFlags) => void;
  disabled?: boolean;
}

/** One box per restriction the server can set. */
export function PermissionSettings({ flags, onChange, disabled }: PermissionSettingsProps) {
  // Re-renders the boxes when the language changes.
  useTranslation();
  return (
    <Stack gap="xs">
      {PERMISSION_FLAGS.map((flag) => (
        <Checkbox
          key={flag}
          label={tableText(`changePermissions.permissions.${flag}.label`, PERMISSION_LABELS[flag])}
          checked={flags[flag]}
          disabled={disabled}
          onChange={(event) => onChange({ ...flags, [flag]: event.currentTarget.checked })}
        />
      ))}
    </Stack>
  );
}
