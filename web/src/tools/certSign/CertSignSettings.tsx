// Certificate Sign's settings: where the certificate comes from, the certificate
// itself and the visible appearance. The same forms serve automation.
import {
  Button,
  FileInput,
  Group,
  NumberInput,
  PasswordInput,
  SegmentedControl,
  Select,
  Stack,
  Switch,
  Text,
  TextInput,
} from '@mantine/core';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { errorMessageWithFallback } from '../../server/replyHelpers';
import type { ToolSettingsProps } from '../shared/settingsProps';
import {
  autoChosenAlias,
  certificateLabel,
  isUsable,
  orderCertificates,
  type DeviceCertificate,
  type HardwareCapabilities,
} from './deviceCertificates';
import { fetchCapabilities, fetchStoreCertificates, fetchTokenCertificates } from './hardware';
import type { CertSignParameters, CertType, SignMode } from './parameters';
import { applyCapabilities, chooseSource } from './sources';

type Props = ToolSettingsProps<CertSignParameters> & { sources?: readonly SignMode[] };

function useReplace(props: Props) {
  const { parameters, onParameterChange } = props;
  return (next: CertSignParameters) => {
    for (const key of Object.keys(next) as Array<keyof CertSignParameters>) {
      if (next[key] !== parameters[key]) onParameterChange(key, next[key] as never);
    }
  };
}

export function SourceSettings(props: Props) {
  const { t } = useTranslation();
  const replace = useReplace(props);
  const sources = props.sources ?? ['MANUAL', 'AUTO', 'DEVICE'];
  const labels: Record<SignMode, string> = {
    MANUAL: t('certSign.source.upload', 'Upload'),
    AUTO: t('certSign.source.server', 'Server'),
    DEVICE: t('certSign.source.device', 'This device'),
  };
  return (
    <SegmentedControl
      fullWidth
      disabled={props.disabled}
      value={props.parameters.signMode}
      data={sources.map((mode) => ({ value: mode, label: labels[mode] }))}
      onChange={(value) => replace(chooseSource(props.parameters, value as SignMode))}
    />
  );
}

function UploadSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const type = parameters.certType;
  const filesChosen =
    type === 'PEM'
      ? !!parameters.privateKeyFile && !!parameters.certFile
      : type === 'PKCS12' || type === 'PFX'
        ? !!parameters.p12File
        : type === 'JKS'
          ? !!parameters.jksFile
          : false;
  return (
    <Stack gap="xs">
      <Stack gap={4}>
        <Text size="sm" fw={500}>
          {t('certSign.format', 'Certificate format')}
        </Text>
        <SegmentedControl
          fullWidth
          data={['PKCS12', 'PFX', 'PEM', 'JKS']}
          value={type}
          disabled={disabled}
          data-testid="cert-sign-format"
          onChange={(value) => onParameterChange('certType', value as CertType)}
        />
      </Stack>
      {type === 'PEM' && (
        <>
          <FileInput
            label={t('certSign.privateKey', 'Private key')}
            accept=".pem,.der,.key"
            value={parameters.privateKeyFile ?? null}
            disabled={disabled}
            onChange={(file) => onParameterChange('privateKeyFile', file)}
          />
          {parameters.privateKeyFile && (
            <FileInput
              label={t('certSign.certificate', 'Certificate')}
              accept=".pem,.der,.crt,.cer"
              value={parameters.certFile ?? null}
              disabled={disabled}
              onChange={(file) => onParameterChange('certFile', file)}
            />
          )}
        </>
      )}
      {(type === 'PKCS12' || type === 'PFX') && (
        <FileInput
          label={t('certSign.keystore', 'Keystore file')}
          accept=".p12,.pfx"
          value={parameters.p12File ?? null}
          disabled={disabled}
          data-testid="cert-sign-p12"
          onChange={(file) => onParameterChange('p12File', file)}
        />
      )}
      {type === 'JKS' && (
        <FileInput
          label={t('certSign.keystore', 'Keystore file')}
          accept=".jks,.keystore"
          value={parameters.jksFile ?? null}
          disabled={disabled}
          onChange={(file) => onParameterChange('jksFile', file)}
        />
      )}
      {filesChosen && (
        <PasswordInput
          label={t('certSign.password', 'Password')}
          placeholder={t('certSign.passwordHint', 'Leave empty if no password')}
          autoComplete="off"
          value={parameters.password}
          disabled={disabled}
          data-testid="cert-sign-password"
          onChange={(event) => onParameterChange('password', event.currentTarget.value)}
        />
      )}
    </Stack>
  );
}

const CUSTOM_DRIVER = '__custom__';

function DeviceSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const replace = useReplace({ parameters, onParameterChange, disabled });
  const [capabilities, setCapabilities] = useState<HardwareCapabilities | null>(null);
  const [certificates, setCertificates] = useState<DeviceCertificate[] | null>(null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [customDriver, setCustomDriver] = useState(false);

  useEffect(() => {
    let live = true;
    void fetchCapabilities().then(
      (read) => live && setCapabilities(read),
      () =>
        live &&
        setCapabilities({ windowsStoreSupported: false, pkcs11Supported: true, detectedLibraries: [] }),
    );
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (!capabilities) return;
    const next = applyCapabilities(parameters, capabilities);
    if (next !== parameters) replace(next);
    // Capabilities are applied once, when they arrive.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [capabilities]);

  const load = async (store: boolean) => {
    setLoading(true);
    setError(null);
    setCertificates(null);
    try {
      const listed = store
        ? await fetchStoreCertificates()
        : await fetchTokenCertificates(
            parameters.pkcs11LibraryPath,
            parameters.pkcs11Slot,
            parameters.password,
          );
      setCertificates(listed);
      const chosen = autoChosenAlias(listed, parameters.alias);
      if (chosen) onParameterChange('alias', chosen);
    } catch (failure) {
      setError(
        errorMessageWithFallback(
          failure,
          store
            ? t('certSign.device.storeFailed', 'Could not read the Windows certificate store')
            : t(
                'certSign.device.tokenFailed',
                'Could not read certificates from the token. Check the PIN and driver.',
              ),
        ),
      );
    } finally {
      setLoading(false);
    }
  };

  const storeChosen = parameters.certType === 'WINDOWS_STORE';
  useEffect(() => {
    if (storeChosen && capabilities?.windowsStoreSupported) void load(true);
    // The store list loads when the store is chosen.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [storeChosen, capabilities?.windowsStoreSupported]);

  const ordered = useMemo(() => orderCertificates(certificates ?? []), [certificates]);
  const drivers = capabilities?.detectedLibraries ?? [];
  const clearList = () => {
    setCertificates(null);
    onParameterChange('alias', '');
  };

  if (!capabilities) return <Text size="sm">{t('certSign.device.reading', 'Reading certificates…')}</Text>;
  return (
    <Stack gap="xs">
      {capabilities.windowsStoreSupported && (
        <SegmentedControl
          value={parameters.certType}
          disabled={disabled}
          data={[
            { value: 'WINDOWS_STORE', label: t('certSign.device.store', 'Windows store') },
            { value: 'PKCS11', label: t('certSign.device.token', 'Token (PKCS#11)') },
          ]}
          onChange={(value) => {
            clearList();
            onParameterChange('certType', value as CertType);
          }}
        />
      )}
      {parameters.certType === 'PKCS11' && (
        <>
          {drivers.length === 0 && (
            <Text size="sm" c="dimmed">
              {t(
                'certSign.device.noDriver',
                "No PKCS#11 driver was detected. Install your token's driver (e.g. OpenSC), then reopen this - or enter the driver path manually below.",
              )}
            </Text>
          )}
          {drivers.length > 0 && (
            <Select
              label={t('certSign.device.driver', 'Driver')}
              disabled={disabled}
              allowDeselect={false}
              value={customDriver ? CUSTOM_DRIVER : parameters.pkcs11LibraryPath || null}
              data={[
                ...drivers.map((driver) => ({ value: driver.path, label: driver.name || driver.path })),
                { value: CUSTOM_DRIVER, label: t('certSign.device.customDriver', 'Custom driver path…') },
              ]}
              onChange={(value) => {
                clearList();
                setCustomDriver(value === CUSTOM_DRIVER);
                onParameterChange('pkcs11LibraryPath', value === CUSTOM_DRIVER || !value ? '' : value);
              }}
            />
          )}
          {(customDriver || drivers.length === 0) && (
            <TextInput
              label={t(
                'certSign.device.driverPath',
                'Full path to your PKCS#11 driver (.dll, .so or .dylib)',
              )}
              value={parameters.pkcs11LibraryPath}
              disabled={disabled}
              onChange={(event) => {
                clearList();
                onParameterChange('pkcs11LibraryPath', event.currentTarget.value);
              }}
            />
          )}
          <TextInput
            label={t('certSign.device.slot', 'Slot (optional)')}
            value={parameters.pkcs11Slot}
            disabled={disabled}
            onChange={(event) => onParameterChange('pkcs11Slot', event.currentTarget.value)}
          />
          <PasswordInput
            label={t('certSign.device.pin', 'PIN')}
            autoComplete="off"
            value={parameters.password}
            disabled={disabled}
            onChange={(event) => onParameterChange('password', event.currentTarget.value)}
          />
          <Button
            size="xs"
            variant="light"
            disabled={disabled || !parameters.pkcs11LibraryPath.trim() || !parameters.password}
            onClick={() => void load(false)}
          >
            {t('certSign.device.list', 'List certificates')}
          </Button>
        </>
      )}
      {storeChosen && (
        <Group>
          <Button size="xs" variant="subtle" onClick={() => void load(true)} disabled={disabled}>
            {t('certSign.device.refresh', 'Refresh')}
          </Button>
        </Group>
      )}
      {loading && <Text size="sm">{t('certSign.device.reading', 'Reading certificates…')}</Text>}
      {error && (
        <Text size="sm" c="red">
          {error}
        </Text>
      )}
      {certificates && (
        <Select
          label={t('certSign.device.certificate', 'Certificate')}
          disabled={disabled}
          value={parameters.alias || null}
          data={ordered.map((certificate) => ({
            value: certificate.alias,
            label: certificateLabel(certificate),
            disabled: !isUsable(certificate),
          }))}
          onChange={(value) => onParameterChange('alias', value ?? '')}
        />
      )}
    </Stack>
  );
}

export function CertificateSettings(props: Props) {
  const { t } = useTranslation();
  if (props.parameters.signMode === 'AUTO')
    return (
      <Text size="sm">
        {t('certSign.serverNote', 'Using server certificate - no files or password required')}
      </Text>
    );
  if (props.parameters.signMode === 'DEVICE') return <DeviceSettings {...props} />;
  return <UploadSettings {...props} />;
}

export function AppearanceSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  return (
    <Stack gap="xs">
      <SegmentedControl
        value={parameters.showSignature ? 'visible' : 'invisible'}
        disabled={disabled}
        data={[
          { value: 'invisible', label: t('certSign.invisible', 'Invisible') },
          { value: 'visible', label: t('certSign.visible', 'Visible') },
        ]}
        onChange={(value) => onParameterChange('showSignature', value === 'visible')}
      />
      {parameters.showSignature && (
        <>
          <TextInput
            label={t('certSign.reason', 'Reason')}
            value={parameters.reason}
            disabled={disabled}
            onChange={(event) => onParameterChange('reason', event.currentTarget.value)}
          />
          <TextInput
            label={t('certSign.location', 'Location')}
            value={parameters.location}
            disabled={disabled}
            onChange={(event) => onParameterChange('location', event.currentTarget.value)}
          />
          <TextInput
            label={t('certSign.name', 'Name')}
            value={parameters.name}
            disabled={disabled}
            onChange={(event) => onParameterChange('name', event.currentTarget.value)}
          />
          <NumberInput
            label={t('certSign.pageNumber', 'Page Number')}
            min={1}
            value={parameters.pageNumber}
            disabled={disabled}
            onChange={(value) => onParameterChange('pageNumber', Math.max(1, Math.floor(Number(value) || 1)))}
          />
          <Switch
            label={
              parameters.showLogo
                ? t('certSign.showLogo', 'Show Vasten Quire Logo')
                : t('certSign.noLogo', 'No Logo')
            }
            checked={parameters.showLogo}
            disabled={disabled}
            onChange={(event) => onParameterChange('showLogo', event.currentTarget.checked)}
          />
        </>
      )}
    </Stack>
  );
}

/** All three forms in one, for an automation step. */
export function CertSignSettings(props: Props) {
  return (
    <Stack gap="md">
      <SourceSettings {...props} />
      <CertificateSettings {...props} />
      <AppearanceSettings {...props} />
    </Stack>
  );
}
