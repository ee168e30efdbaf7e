// The sign tool's library panel: signatures saved before, and new ones drawn,
// typed or uploaded.
import {
  Button,
  Checkbox,
  Group,
  Image,
  Select,
  Stack,
  Switch,
  Tabs,
  Text,
  TextInput,
  UnstyledButton,
} from '@mantine/core';
import { Pencil, Trash2, Users } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useAppConfig } from '../../server/AppConfigProvider';
import { showToast } from '../../ui/toasts/toastStore';
import {
  acceptableUpload,
  DEFAULT_UPLOAD_OPTIONS,
  MAX_UPLOAD_BYTES,
  type InkColour,
} from '../creation/processUpload';
import { processUploadedSignature } from '../creation/uploadImage';
import { INKS, SCRIPT_FONTS } from '../fonts';
import { arrangeEntries } from '../library/libraryRules';
import { renderTypedSignature } from '../textImage';
import type { SavedSignature, SignatureType } from '../types';
import { DrawPad, type Pen } from './DrawPad';
import { PhoneTab } from './PhoneTab';
import { useSignatureLibrary } from './useSignatureLibrary';

export interface Chosen {
  type: SignatureType;
  dataUrl: string;
  signerName?: string;
  fontFamily?: string;
}

interface Unsaved extends Chosen {
  label: string;
}

export function WalletSettings({
  onChoose,
  chosen,
  maxUploadBytes = MAX_UPLOAD_BYTES,
}: {
  onChoose: (value: Chosen | null) => void;
  chosen: string | null;
  maxUploadBytes?: number;
}) {
  const { t } = useTranslation();
  const library = useSignatureLibrary();
  const { config } = useAppConfig();
  // Only administrators may hand a signature to every user of the server.
  const canShare = library.serverStorage && config?.isAdmin === true;
  const [tab, setTab] = useState<string | null>('type');
  const [unsaved, setUnsaved] = useState<Unsaved | null>(null);
  const [name, setName] = useState('');
  const [font, setFont] = useState(SCRIPT_FONTS[0]!.family);
  const [ink, setInk] = useState<string>(INKS[0].value);
  const [pen, setPen] = useState<Pen>('medium');
  const [withInitials, setWithInitials] = useState(false);
  const [makeDefault, setMakeDefault] = useState(false);
  const [removeBg, setRemoveBg] = useState(DEFAULT_UPLOAD_OPTIONS.removeBackground);
  const [uploadInk, setUploadInk] = useState<InkColour>('original');
  const [uploadError, setUploadError] = useState<string | null>(null);
  const { own, shared } = arrangeEntries(library.entries, library.defaultId);

  const offer = (value: Unsaved | null) => {
    setUnsaved(value);
    onChoose(value);
  };

  const create = async () => {
    if (unsaved) {
      showToast({
        alertType: 'warning',
        title: t('sign.library.unsavedFirst', 'Save or discard your unsaved signature first'),
      });
      return;
    }
    if (!name.trim()) return;
    const dataUrl = await renderTypedSignature(name.trim(), font, ink);
    offer({
      type: 'text',
      dataUrl,
      signerName: name.trim(),
      fontFamily: font,
      label: t('sign.defaultName.typed', 'Typed signature'),
    });
  };

  const save = async () => {
    if (!unsaved) return;
    const result = await library.save(
      {
        type: unsaved.type,
        dataUrl: unsaved.dataUrl,
        signerName: unsaved.signerName,
        fontFamily: unsaved.fontFamily,
        label: unsaved.label,
        textColor: ink,
      },
      { withInitials: withInitials && unsaved.type === 'text', makeDefault },
    );
    if (result.ok) {
      showToast({ alertType: 'success', title: t('sign.library.saved', 'Saved to your signatures') });
      setUnsaved(null);
      // The choices belong to the signature just saved, not to the next one.
      setMakeDefault(false);
      setWithInitials(false);
      if (result.saved) onChoose({ ...result.saved });
    } else {
      showToast({ alertType: 'error', title: result.message, body: result.detail });
    }
  };

  const entryButton = (entry: SavedSignature) => (
    <Group key={entry.id} gap="xs" wrap="nowrap" justify="space-between">
      <UnstyledButton
        data-testid="saved-signature"
        onClick={() => onChoose({ type: entry.type, dataUrl: entry.dataUrl, signerName: entry.signerName })}
        style={{
          outline: chosen === entry.dataUrl ? '2px solid var(--mantine-color-blue-5)' : undefined,
          borderRadius: 4,
          flex: 1,
        }}
      >
        <Group gap="xs" wrap="nowrap">
          <Image src={entry.dataUrl} alt="" w={120} h={40} fit="contain" />
          <Text size="sm" truncate>
            {entry.label}
          </Text>
        </Group>
      </UnstyledButton>
      {entry.scope !== 'shared' && (
        <Button
          size="compact-xs"
          variant="subtle"
          aria-label={t('sign.library.rename', 'Rename')}
          title={t('sign.library.rename', 'Rename')}
          onClick={() => {
            const label = window.prompt(t('sign.library.rename', 'Rename'), entry.label);
            if (label === null) return;
            void library.rename(entry.id, label).then((result) => {
              if (!result.ok)
                showToast({
                  alertType: 'error',
                  title: t('sign.library.renameFailed', 'Could not rename the signature'),
                });
            });
          }}
        >
          <Pencil size={14} />
        </Button>
      )}
      {entry.scope !== 'shared' && canShare && (
        <Button
          size="compact-xs"
          variant="subtle"
          aria-label={t('sign.library.share', 'Share with everyone')}
          title={t('sign.library.share', 'Share with everyone')}
          onClick={() =>
            void library.share(entry.id).then((result) => {
              if (!result.ok)
                showToast({
                  alertType: 'error',
                  title: t('sign.library.shareFailed', 'Could not share the signature'),
                });
            })
          }
        >
          <Users size={14} />
        </Button>
      )}
      {entry.scope !== 'shared' && (
        <Button
          size="compact-xs"
          variant="subtle"
          color="red"
          aria-label={t('sign.library.delete', 'Delete this signature?')}
          onClick={() => {
            if (!window.confirm(t('sign.library.delete', 'Delete this signature?'))) return;
            void library.remove(entry.id).then((result) => {
              if (!result.ok) showToast({ alertType: 'error', title: result.message });
            });
          }}
        >
          <Trash2 size={14} />
        </Button>
      )}
    </Group>
  );

  return (
    <Stack gap="sm">
      {own.length > 0 && <Stack gap={4}>{own.map(entryButton)}</Stack>}
      {shared.length > 0 && (
        <Stack gap={4}>
          <Text size="xs" c="dimmed">
            {t('sign.library.shared', 'Everyone can use these')}
          </Text>
          {shared.map(entryButton)}
        </Stack>
      )}
      {unsaved && (
        <Stack gap={4} data-testid="unsaved-signature">
          <Group gap="xs">
            <Image src={unsaved.dataUrl} alt="" w={140} h={48} fit="contain" />
            <Text size="xs" c="orange">
              {t('sign.library.unsaved', 'Unsaved')}
            </Text>
          </Group>
          {unsaved.type === 'text' && (
            <Checkbox
              size="xs"
              label={t('sign.library.initials', 'Also save my initials')}
              checked={withInitials}
              onChange={(event) => setWithInitials(event.currentTarget.checked)}
            />
          )}
          <Checkbox
            size="xs"
            label={t('sign.library.makeDefault', 'Make default')}
            checked={makeDefault}
            onChange={(event) => setMakeDefault(event.currentTarget.checked)}
          />
          <Group gap="xs">
            <Button size="xs" onClick={() => void save()}>
              {t('sign.library.save', 'Save')}
            </Button>
            <Button size="xs" variant="default" onClick={() => offer(null)}>
              {t('sign.library.discard', 'Discard')}
            </Button>
          </Group>
        </Stack>
      )}
      <Tabs value={tab} onChange={setTab}>
        <Tabs.List>
          <Tabs.Tab value="draw">{t('sign.tabs.draw', 'Draw')}</Tabs.Tab>
          <Tabs.Tab value="type">{t('sign.tabs.type', 'Type')}</Tabs.Tab>
          <Tabs.Tab value="upload">{t('sign.tabs.upload', 'Upload')}</Tabs.Tab>
          <Tabs.Tab value="phone">{t('sign.tabs.phone', 'Phone')}</Tabs.Tab>
        </Tabs.List>
        <Tabs.Panel value="draw" pt="xs">
          <Stack gap="xs">
            <Group gap="xs">
              <Select
                size="xs"
                w={110}
                value={pen}
                allowDeselect={false}
                onChange={(value) => value && setPen(value as Pen)}
                data={[
                  { value: 'fine', label: t('sign.pen.fine', 'Fine') },
                  { value: 'medium', label: t('sign.pen.medium', 'Medium') },
                  { value: 'bold', label: t('sign.pen.bold', 'Bold') },
                ]}
              />
              <Select
                size="xs"
                w={110}
                value={ink}
                allowDeselect={false}
                onChange={(value) => value && setInk(value)}
                data={INKS.map((entry) => ({ value: entry.value, label: entry.label }))}
              />
            </Group>
            {tab === 'draw' && (
              <DrawPad
                color={ink}
                pen={pen}
                onChange={(dataUrl) =>
                  offer(
                    dataUrl
                      ? { type: 'canvas', dataUrl, label: t('sign.defaultName.drawn', 'My signature') }
                      : null,
                  )
                }
              />
            )}
          </Stack>
        </Tabs.Panel>
        <Tabs.Panel value="type" pt="xs">
          <Stack gap="xs">
            <TextInput
              label={t('sign.type.name', 'Your name')}
              value={name}
              data-testid="typed-signature-name"
              onChange={(event) => setName(event.currentTarget.value)}
            />
            <Select
              label={t('sign.type.style', 'Style')}
              value={font}
              allowDeselect={false}
              onChange={(value) => value && setFont(value)}
              data={SCRIPT_FONTS.map((entry) => entry.family)}
            />
            <Select
              label={t('sign.type.ink', 'Ink')}
              value={ink}
              allowDeselect={false}
              onChange={(value) => value && setInk(value)}
              data={INKS.map((entry) => ({ value: entry.value, label: entry.label }))}
            />
            <Button
              size="xs"
              data-testid="typed-signature-create"
              disabled={!name.trim()}
              onClick={() => void create()}
            >
              {t('sign.type.create', 'Use this signature')}
            </Button>
          </Stack>
        </Tabs.Panel>
        <Tabs.Panel value="upload" pt="xs">
          <Stack gap="xs">
            <Switch
              size="xs"
              label={t('sign.upload.removeBackground', 'Remove background')}
              checked={removeBg}
              onChange={(event) => setRemoveBg(event.currentTarget.checked)}
            />
            <Select
              size="xs"
              label={t('sign.upload.ink', 'Ink color')}
              value={uploadInk}
              allowDeselect={false}
              onChange={(value) => value && setUploadInk(value as InkColour)}
              data={[
                { value: 'original', label: t('sign.upload.original', 'Original') },
                { value: 'black', label: t('sign.upload.black', 'Black') },
                { value: 'blue', label: t('sign.upload.blue', 'Blue') },
              ]}
            />
            <input
              type="file"
              accept="image/png,image/jpeg,image/webp"
              aria-label={t('sign.upload.choose', 'Choose an image')}
              onChange={(event) => {
                const file = event.currentTarget.files?.[0];
                if (!file) return;
                if (!acceptableUpload(file, maxUploadBytes)) {
                  setUploadError(
                    t('sign.upload.invalid', 'Choose a PNG, JPG or WebP image up to {{size}} MB.', {
                      size: Math.round(maxUploadBytes / (1024 * 1024)),
                    }),
                  );
                  return;
                }
                setUploadError(null);
                void processUploadedSignature(file, {
                  ...DEFAULT_UPLOAD_OPTIONS,
                  removeBackground: removeBg,
                  ink: uploadInk,
                }).then(
                  (dataUrl) =>
                    offer({
                      type: 'image',
                      dataUrl,
                      label: t('sign.defaultName.uploaded', 'Uploaded signature'),
                    }),
                  (error: unknown) => setUploadError(error instanceof Error ? error.message : String(error)),
                );
              }}
            />
            {uploadError && (
              <Text c="red" size="sm">
                {uploadError}
              </Text>
            )}
          </Stack>
        </Tabs.Panel>
        <Tabs.Panel value="phone" pt="xs">
          {/* The phone session lives only while its tab is shown. */}
          {tab === 'phone' && (
            <PhoneTab
              onReceived={(signature) => {
                if (unsaved) {
                  showToast({
                    alertType: 'warning',
                    title: t('sign.library.unsavedFirst', 'Save or discard your unsaved signature first'),
                  });
                  return;
                }
                offer({ ...signature, label: t('sign.defaultName.phone', 'Phone signature') });
              }}
            />
          )}
        </Tabs.Panel>
      </Tabs>
    </Stack>
  );
}
