import { ActionIcon, Alert, Button, Card, Image, SimpleGrid, Stack, Text } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { CameraCapture, cameraAvailable } from './CameraCapture';
import { canvasBlob, imageFileCanvas, isImageFile } from './canvasImages';
import { PhonePageFrame } from './PhonePageFrame';
import { sendToSession, type SessionCheck } from './phoneRequests';
import { SCAN_QUALITY, scanName } from './scanning';

interface Scan {
  jpeg: Blob;
  url: string;
}

type Sending = 'idle' | 'sending' | 'sent' | 'failed';

function useScans() {
  const [scans, setScans] = useState<Scan[]>([]);
  const urls = useRef(new Set<string>());
  useEffect(
    () => () => {
      for (const url of urls.current) URL.revokeObjectURL(url);
    },
    [],
  );
  const add = useCallback((jpeg: Blob) => {
    const url = URL.createObjectURL(jpeg);
    urls.current.add(url);
    setScans((current) => [...current, { jpeg, url }]);
  }, []);
  const remove = useCallback((url: string) => {
    URL.revokeObjectURL(url);
    urls.current.delete(url);
    setScans((current) => current.filter((scan) => scan.url !== url));
  }, []);
  const clear = useCallback(() => {
    for (const url of urls.current) URL.revokeObjectURL(url);
    urls.current.clear();
    setScans([]);
  }, []);
  return { scans, add, remove, clear };
}

function ScannerSession({ session }: { session: string }) {
  const { t } = useTranslation();
  const withCamera = cameraAvailable();
  const [method, setMethod] = useState<'camera' | 'files' | null>(withCamera ? null : 'files');
  const [fileError, setFileError] = useState<string | null>(null);
  const [sending, setSending] = useState<Sending>('idle');
  const { scans, add, remove, clear } = useScans();

  const takeFiles = async (files: FileList | null) => {
    setFileError(null);
    for (const file of Array.from(files ?? [])) {
      if (!isImageFile(file)) {
        setFileError(t('mobileScanner.notAnImage', 'Please choose an image file.'));
        continue;
      }
      try {
        add(await canvasBlob(await imageFileCanvas(file), 'image/jpeg', SCAN_QUALITY));
      } catch (error) {
        console.warn('[MobileScanner] could not read', file.name, error);
        setFileError(t('mobileScanner.unreadable', 'Could not read that file.'));
      }
    }
  };

  const upload = async () => {
    setSending('sending');
    const batch = Date.now();
    const files = scans.map(
      (scan, index) => new File([scan.jpeg], scanName(batch, index), { type: 'image/jpeg' }),
    );
    if (await sendToSession(session, files)) {
      clear();
      setSending('sent');
    } else {
      setSending('failed');
    }
  };

  return (
    <Stack>
      {!withCamera && (
        <Alert color="yellow">
          {t(
            'mobileScanner.needsHttps',
            'Camera access requires HTTPS or localhost. Please use HTTPS or access via localhost.',
          )}
        </Alert>
      )}
      {method === null && (
        <Stack>
          <Card
            withBorder
            component="button"
            onClick={() => setMethod('camera')}
            style={{ textAlign: 'left' }}
          >
            <Text fw={600}>{t('mobileScanner.camera', 'Camera')}</Text>
            <Text size="sm" c="dimmed">
              {t(
                'mobileScanner.cameraHint',
                'Scan documents using your device camera with automatic edge detection',
              )}
            </Text>
          </Card>
          <Card
            withBorder
            component="button"
            onClick={() => setMethod('files')}
            style={{ textAlign: 'left' }}
          >
            <Text fw={600}>{t('mobileScanner.fileUpload', 'File upload')}</Text>
            <Text size="sm" c="dimmed">
              {t('mobileScanner.fileUploadHint', 'Upload existing photos or documents from your device')}
            </Text>
          </Card>
        </Stack>
      )}
      {method === 'camera' && <CameraCapture onCapture={add} />}
      {method === 'files' && (
        <Button component="label" variant="light">
          {t('mobileScanner.chooseImages', 'Choose images')}
          <input
            type="file"
            accept="image/*"
            multiple
            hidden
            data-testid="phone-scanner-files"
            onChange={(event) => {
              const input = event.currentTarget;
              void takeFiles(input.files).finally(() => {
                input.value = '';
              });
            }}
          />
        </Button>
      )}
      {fileError && (
        <Alert color="red" role="alert">
          {fileError}
        </Alert>
      )}
      {scans.length > 0 && (
        <SimpleGrid cols={3} spacing="xs">
          {scans.map((scan, index) => (
            <div key={scan.url} style={{ position: 'relative' }}>
              <Image
                src={scan.url}
                alt={t('mobileScanner.scanAlt', 'Scan {{number}}', { number: index + 1 })}
              />
              <ActionIcon
                size="sm"
                color="red"
                style={{ position: 'absolute', top: 4, right: 4 }}
                aria-label={t('mobileScanner.removeScan', 'Remove scan {{number}}', { number: index + 1 })}
                onClick={() => remove(scan.url)}
              >
                ×
              </ActionIcon>
            </div>
          ))}
        </SimpleGrid>
      )}
      {scans.length > 0 && (
        <Button onClick={() => void upload()} loading={sending === 'sending'}>
          {t('mobileScanner.upload', 'Upload {{count}} image(s)', { count: scans.length })}
        </Button>
      )}
      {sending === 'sent' && (
        <Alert color="green" role="status" title={t('mobileScanner.uploaded', 'Upload Successful!')}>
          {t('mobileScanner.transferred', 'Your images have been transferred.')}
        </Alert>
      )}
      {sending === 'failed' && (
        <Alert color="red" role="alert">
          {t('mobileScanner.uploadFailed', 'Upload failed. Please try again.')}
        </Alert>
      )}
    </Stack>
  );
}

export function MobileScannerPage() {
  const { t } = useTranslation();
  const refusal = (check: Exclude<SessionCheck, 'valid'>) => {
    switch (check) {
      case 'missing':
        return { body: t('mobileScanner.noSession', 'Session not found. Please try again.') };
      case 'expired':
        return {
          body: t('mobileScanner.expired', 'This session has expired. Please refresh and try again.'),
        };
      case 'unreachable':
        return { body: t('mobileScanner.unverified', 'Unable to verify session. Please try again.') };
      default:
        return { body: t('mobileScanner.notFound', 'Session not found. Please refresh and try again.') };
    }
  };
  return (
    <PhonePageFrame title={t('mobileScanner.title', 'Mobile Scanner')} refusal={refusal}>
      {(session) => <ScannerSession session={session} />}
    </PhonePageFrame>
  );
}
