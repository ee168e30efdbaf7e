import { Modal, Radio, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { DeletePrompt, DeleteScope } from '../deleteFlow';
import { DialogFooter, useDialogAction } from './dialogParts';

interface Props {
  count: number;
  prompt: Exclude<DeletePrompt, { kind: 'none' }>;
  onDelete: (scope: DeleteScope) => Promise<void>;
  onClose: () => void;
}

/** Asks where to delete; a failure stays in the dialog. */
export function DeleteFilesModal({ count, prompt, onDelete, onClose }: Props) {
  const { t } = useTranslation();
  const [scope, setScope] = useState<DeleteScope>(
    prompt.kind === 'choose' ? prompt.defaultScope : prompt.scope,
  );
  const action = useDialogAction(t('fileSidebar.delete.failed', 'Could not delete. Try again.'));
  const submit = async () => {
    if (await action.run(() => onDelete(scope))) onClose();
  };

  return (
    <Modal
      opened
      onClose={onClose}
      centered
      title={t('fileSidebar.delete.title', 'Delete {{count}} file(s)?', { count })}
    >
      <Stack>
        {prompt.kind === 'choose' ? (
          <Radio.Group value={scope} onChange={(value) => setScope(value as DeleteScope)}>
            <Stack gap="xs">
              <Radio value="device" label={t('fileSidebar.delete.deviceOnly', 'This device only')} />
              <Radio value="cloud" label={t('fileSidebar.delete.cloudOnly', 'Cloud only')} />
              <Radio value="everywhere" label={t('fileSidebar.delete.everywhere', 'Everywhere')} />
            </Stack>
          </Radio.Group>
        ) : (
          <Text>
            {prompt.where === 'device'
              ? t(
                  'fileSidebar.delete.deviceText',
                  'Delete {{count}} file(s) from this device? This cannot be undone.',
                  {
                    count,
                  },
                )
              : t(
                  'fileSidebar.delete.cloudText',
                  'Delete {{count}} file(s) from the cloud? This cannot be undone.',
                  {
                    count,
                  },
                )}
          </Text>
        )}
        <DialogFooter
          error={action.error}
          busy={action.busy}
          onCancel={onClose}
          danger
          submitLabel={t('fileSidebar.delete.submit', 'Delete')}
          onSubmit={() => void submit()}
        />
      </Stack>
    </Modal>
  );
}
