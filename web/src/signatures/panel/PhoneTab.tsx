// The Phone tab of signature creation: a code to scan, and the signature the
// phone sends back.
import { Center, Loader, Stack, Text } from '@mantine/core';
import { QRCodeSVG } from 'qrcode.react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useMobileTransferSession } from '../../phone/useMobileTransferSession';
import { readPhoneSignature, type PhoneSignatureResult } from '../creation/phoneSignature';

const QR_SIZE = 220;

function minutesAndSeconds(ms: number): string {
  const seconds = Math.ceil(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

function PhoneSession({
  onReceived,
  onFailed,
}: {
  onReceived: (signature: PhoneSignatureResult) => void;
  onFailed: () => void;
}) {
  const { t } = useTranslation();
  const { state, address } = useMobileTransferSession('mobile-sign', async (file) => {
    let signature: PhoneSignatureResult | null;
    try {
      signature = await readPhoneSignature(file);
    } catch (error) {
      console.warn('[MobileSignature] could not use a received file', error);
      onFailed();
      return;
    }
    if (signature) onReceived(signature);
  });
  if (state?.error === 'create')
    return (
      <Text c="red" size="sm" role="alert">
        {t('mobileUpload.createFailed', 'Failed to create session')}
      </Text>
    );
  if (!address)
    return (
      <Center h={QR_SIZE}>
        <Loader size="sm" />
      </Center>
    );
  return (
    <Stack gap="xs" align="center" data-testid="phone-signature">
      <Text size="sm" ta="center">
        {t('sign.phone.scan', 'Scan this code with your phone, then sign on its screen.')}
      </Text>
      <QRCodeSVG value={address} level="M" marginSize={2} size={QR_SIZE} data-address={address} />
      {state?.timeLeftMs != null && (
        <Text size="xs" c="dimmed" role="timer">
          {t('sign.phone.expiresIn', 'Expires in {{time}}', { time: minutesAndSeconds(state.timeLeftMs) })}
        </Text>
      )}
    </Stack>
  );
}

/** A failed signature starts a fresh session, so the phone gets a new code to send again. */
export function PhoneTab({ onReceived }: { onReceived: (signature: PhoneSignatureResult) => void }) {
  const { t } = useTranslation();
  const [round, setRound] = useState(0);
  const [failed, setFailed] = useState(false);
  return (
    <Stack gap="xs">
      {failed && (
        <Text c="red" size="sm" role="alert">
          {t('sign.phone.failed', 'Could not read that signature. Scan the new code to try again.')}
        </Text>
      )}
      <PhoneSession
        key={round}
        onReceived={(signature) => {
          setFailed(false);
          onReceived(signature);
        }}
        onFailed={() => {
          setFailed(true);
          setRound((value) => value + 1);
        }}
      />
    </Stack>
  );
}
