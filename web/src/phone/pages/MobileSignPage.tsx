import { Alert, Button, FileButton, Group, Image, Select, Stack, Tabs, TextInput } from '@mantine/core';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { canvasBlob, imageFileCanvas, isImageFile } from './canvasImages';
import { PhoneDrawPad, type DrawPadHandle } from './PhoneDrawPad';
import { PhonePageFrame } from './PhonePageFrame';
import { sendToSession, type SessionCheck } from './phoneRequests';
import {
  PHONE_PENS,
  signatureFileName,
  TYPED_FONTS,
  typedSignatureFile,
  type SignatureSource,
} from './signatureFiles';

type Outcome = 'idle' | 'sending' | 'sent' | 'failed';

/** A photo as sent: JPEG and PNG as they are, other pictures as PNG. */
async function photoFile(photo: File, ms: number): Promise<File> {
  if (photo.type === 'image/jpeg' || photo.type === 'image/png')
    return new File([photo], signatureFileName('photo', ms, photo.type), { type: photo.type });
  const png = await canvasBlob(await imageFileCanvas(photo), 'image/png');
  return new File([png], signatureFileName('photo', ms, 'image/png'), { type: 'image/png' });
}

function SignSession({ session }: { session: string }) {
  const { t } = useTranslation();
  const [source, setSource] = useState<SignatureSource>('draw');
  const [hasInk, setHasInk] = useState(false);
  const [text, setText] = useState('');
  const [font, setFont] = useState<string>(TYPED_FONTS[0]);
  const [color, setColor] = useState<string>(PHONE_PENS[0].color);
  const [photo, setPhoto] = useState<File | null>(null);
  const [photoUrl, setPhotoUrl] = useState<string | null>(null);
  const [outcome, setOutcome] = useState<Outcome>('idle');
  const padRef = useRef<DrawPadHandle>(null);

  useEffect(() => {
    if (!photo) return setPhotoUrl(null);
    const url = URL.createObjectURL(photo);
    setPhotoUrl(url);
    return () => URL.revokeObjectURL(url);
  }, [photo]);

  const ready =
    (source === 'draw' && hasInk) ||
    (source === 'text' && text.trim() !== '') ||
    (source === 'photo' && !!photo);

  const send = async () => {
    setOutcome('sending');
    const ms = Date.now();
    let file: File | null = null;
    try {
      if (source === 'draw') {
        const png = await padRef.current?.exportPng();
        if (png) file = new File([png], signatureFileName('draw', ms), { type: 'image/png' });
      } else if (source === 'text') {
        file = typedSignatureFile(text.trim(), font, color, ms);
      } else if (photo) {
        file = await photoFile(photo, ms);
      }
    } catch (error) {
      console.error('[MobileSign] could not prepare the signature', error);
    }
    if (!file || !(await sendToSession(session, [file]))) {
      setOutcome('failed');
      return;
    }
    setOutcome('sent');
    padRef.current?.clear();
    setText('');
    setPhoto(null);
  };

  const penOptions = PHONE_PENS.map((pen) => ({
    value: pen.color,
    label: pen.label === 'Black' ? t('mobileSign.black', 'Black') : t('mobileSign.blue', 'Blue'),
  }));

  return (
    <Stack>
      <Tabs value={source} onChange={(value) => value && setSource(value as SignatureSource)}>
        <Tabs.List grow>
          <Tabs.Tab value="draw">{t('mobileSign.draw', 'Draw')}</Tabs.Tab>
          <Tabs.Tab value="text">{t('mobileSign.type', 'Type')}</Tabs.Tab>
          <Tabs.Tab value="photo">{t('mobileSign.photo', 'Photo')}</Tabs.Tab>
        </Tabs.List>
        <Tabs.Panel value="draw" pt="sm">
          <Stack gap="xs">
            <PhoneDrawPad ref={padRef} onInk={setHasInk} />
          </Stack>
        </Tabs.Panel>
        <Tabs.Panel value="text" pt="sm">
          <Stack gap="xs">
            <TextInput
              label={t('mobileSign.yourName', 'Your name')}
              value={text}
              onChange={(event) => setText(event.currentTarget.value)}
              styles={{ input: { fontFamily: font, color } }}
            />
            <Group grow>
              <Select
                label={t('mobileSign.font', 'Font')}
                data={[...TYPED_FONTS]}
                value={font}
                onChange={(value) => value && setFont(value)}
                allowDeselect={false}
              />
              <Select
                label={t('mobileSign.colour', 'Color')}
                data={penOptions}
                value={color}
                onChange={(value) => value && setColor(value)}
                allowDeselect={false}
              />
            </Group>
          </Stack>
        </Tabs.Panel>
        <Tabs.Panel value="photo" pt="sm">
          <Stack gap="xs">
            <Group grow>
              <FileButton onChange={setPhoto} accept="image/*" capture="environment">
                {(props) => (
                  <Button variant="light" {...props}>
                    {t('mobileSign.takePhoto', 'Take a photo')}
                  </Button>
                )}
              </FileButton>
              <FileButton
                onChange={(file) => setPhoto(file && isImageFile(file) ? file : null)}
                accept="image/*"
                inputProps={{ 'data-testid': 'phone-sign-gallery' } as never}
              >
                {(props) => (
                  <Button variant="default" {...props}>
                    {t('mobileSign.gallery', 'Choose from gallery')}
                  </Button>
                )}
              </FileButton>
            </Group>
            {photoUrl && (
              <Image
                src={photoUrl}
                alt={t('mobileSign.photoAlt', 'Signature photo')}
                mah={200}
                fit="contain"
              />
            )}
          </Stack>
        </Tabs.Panel>
      </Tabs>
      <Button onClick={() => void send()} disabled={!ready} loading={outcome === 'sending'}>
        {t('mobileSign.send', 'Send to computer')}
      </Button>
      {outcome === 'sent' && (
        <Alert color="green" role="status">
          {t('mobileSign.sent', 'Signature sent to your computer. You can send another or close this page.')}
        </Alert>
      )}
      {outcome === 'failed' && (
        <Alert color="red" role="alert">
          {t('mobileSign.failed', 'Could not send the signature. Check the connection and try again.')}
        </Alert>
      )}
    </Stack>
  );
}

export function MobileSignPage() {
  const { t } = useTranslation();
  const refusal = (check: Exclude<SessionCheck, 'valid'>) =>
    check === 'unreachable'
      ? { body: t('mobileScanner.unverified', 'Unable to verify session. Please try again.') }
      : {
          title: t('mobileSign.expiredTitle', 'Session expired'),
          body: t(
            'mobileSign.expired',
            'This QR code is no longer valid. Open the Sign tool on your computer and scan the new code',
          ),
        };
  return (
    <PhonePageFrame title={t('mobileSign.title', 'Mobile Sign')} refusal={refusal}>
      {(session) => <SignSession session={session} />}
    </PhonePageFrame>
  );
}
