import { Alert, Center, Loader, Modal, Stack, Text } from '@mantine/core';
import { QRCodeSVG } from 'qrcode.react';
import { useTranslation } from 'react-i18next';

import { useFileActions } from '../files/model/hooks';
import { useAppConfig } from '../server/AppConfigProvider';
import { phoneImageOptions, receivedFile } from './phoneReceiver';
import { useMobileTransferSession } from './useMobileTransferSession';

export const UPLOAD_QR_SIZE = 256;

function formatLeft(ms: number): string {
  const seconds = Math.ceil(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

/** The desktop side of a phone upload: a QR code to scan, then the files as they arrive. */
export function MobileUploadModal({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const { addFiles } = useFileActions();
  const { config } = useAppConfig();
  const options = phoneImageOptions(config);
  const { state, address } = useMobileTransferSession('mobile-scanner', async (file) => {
    await addFiles([await receivedFile(file, options)], { selectFiles: true });
  });

  return (
    <Modal opened onClose={onClose} centered title={t('mobileUpload.title', 'Upload from your phone')}>
      <Stack align="center">
        {state?.error === 'create' ? (
          <Alert color="red" role="alert">
            {t('mobileUpload.createFailed', 'Failed to create session')}
          </Alert>
        ) : address ? (
          <>
            <Text size="sm" ta="center">
              {t('mobileUpload.scan', 'Scan this code with your phone to send photos or documents.')}
            </Text>
            <QRCodeSVG
              value={address}
              level="H"
              marginSize={4}
              size={UPLOAD_QR_SIZE}
              data-address={address}
            />
            {state?.timeLeftMs != null && (
              <Text size="xs" c={state.expiringSoon ? 'orange' : 'dimmed'} role="timer">
                {state.expiringSoon
                  ? t('mobileUpload.expiringSoon', 'This code expires soon: {{time}}', {
                      time: formatLeft(state.timeLeftMs),
                    })
                  : t('mobileUpload.expiresIn', 'Expires in {{time}}', {
                      time: formatLeft(state.timeLeftMs),
                    })}
              </Text>
            )}
            {state?.error === 'poll' && (
              <Text size="xs" c="red">
                {t('mobileUpload.pollFailed', 'Error checking for files')}
              </Text>
            )}
            {(state?.receivedCount ?? 0) > 0 && (
              <Text size="sm" fw={600} role="status">
                {t('mobileUpload.received', '{{count}} file(s) received', { count: state!.receivedCount })}
              </Text>
            )}
          </>
        ) : (
          <Center h={UPLOAD_QR_SIZE}>
            <Loader />
          </Center>
        )}
      </Stack>
    </Modal>
  );
}
