import { Button, Group, Stack, Text } from '@mantine/core';
import { AlertTriangle } from 'lucide-react';
import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { LazyModal } from '../../ui/shared/LazyModal';

interface LargeZipRequest {
  name: string;
  count: number;
  answer: (extract: boolean) => void;
}

/** Asks, one archive at a time, before extracting an archive of many entries. */
export function useLargeZipConfirmation() {
  const [dialog, setDialog] = useState<LargeZipRequest | null>(null);
  const confirm = useCallback(
    (name: string, count: number) =>
      new Promise<boolean>((resolve) =>
        setDialog({
          name,
          count,
          answer: (extract) => {
            setDialog(null);
            resolve(extract);
          },
        }),
      ),
    [],
  );
  return { confirm, dialog };
}

export function LargeZipDialog({ request }: { request: LargeZipRequest | null }) {
  const { t } = useTranslation();
  return (
    <LazyModal
      opened={request !== null}
      onClose={() => request?.answer(false)}
      centered
      zIndex={1100}
      title={
        <Group gap="xs">
          <AlertTriangle size={18} color="var(--mantine-color-orange-6)" />
          <Text fw={600}>{t('zipWarning.title', 'Large ZIP File')}</Text>
        </Group>
      }
    >
      <Stack>
        <Text fw={500}>{request?.name}</Text>
        <Text>
          {t('zipWarning.message', 'This ZIP contains {{count}} files. Extract anyway?', {
            count: request?.count ?? 0,
          })}
        </Text>
        <Group justify="flex-end">
          <Button variant="default" onClick={() => request?.answer(false)}>
            {t('zipWarning.cancel', 'Cancel')}
          </Button>
          <Button onClick={() => request?.answer(true)}>{t('zipWarning.confirm', 'Extract')}</Button>
        </Group>
      </Stack>
    </LazyModal>
  );
}
