// A request sent to me: the document, how I sign it (my account's
// certificate, the organization's, or one I upload and have checked first),
// declining, and a copy into the workbench.
import { Button, Group, SegmentedControl, Stack, Text, TextInput, Title } from '@mantine/core';
import { ArrowLeft } from 'lucide-react';
import { useEffect, useMemo, useReducer, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { EMPTY_PLACEMENT, placementReducer } from '../../signatures/placementHistory';
import { CertificateSettings } from '../../tools/certSign/CertSignSettings';
import { defaultCertSignParameters, type CertSignParameters } from '../../tools/certSign/parameters';
import { showToast } from '../../ui/toasts/toastStore';
import { isClosed, itemState, type SigningItem } from '../signingItems';
import { stateText } from '../stateTexts';
import { createCertificateCheck, type CheckState } from './certificateCheck';
import {
  certificateCheckForm,
  hasCertificateFiles,
  sessionSettings,
  signRequestForm,
  type CertificateChoice,
  type UploadedCertificate,
} from './requestForms';
import { toWetSignatures, type Mark } from './marks/markRules';
import { MarkPages } from './marks/MarkPages';
import { RequestMarks } from './marks/RequestMarks';
import { useSigningDocument } from './useSigningDocument';
import { useAddPdf, useWorkspaceAction } from './useWorkspaceAction';
import { checkCertificate, fetchPdf, post, postForm } from './workspaceApi';

type Source = 'USER_CERT' | 'SERVER' | 'upload';

function uploadedCertificate(parameters: CertSignParameters): UploadedCertificate {
  const format = parameters.certType as UploadedCertificate['format'];
  return {
    kind: 'upload',
    format,
    password: parameters.password,
    p12File: parameters.p12File,
    jksFile: parameters.jksFile,
    privateKeyFile: parameters.privateKeyFile,
    certFile: parameters.certFile,
  };
}

function useUploadCheck(upload: UploadedCertificate | null) {
  const [state, setState] = useState<CheckState>({ kind: 'idle' });
  const check = useMemo(
    () =>
      createCertificateCheck(
        (certificate: UploadedCertificate) => checkCertificate(certificateCheckForm(certificate)),
        setState,
      ),
    [],
  );
  useEffect(() => () => check.cancel(), [check]);
  useEffect(() => {
    check.changed(upload && hasCertificateFiles(upload) ? upload : null);
  }, [check, upload]);
  return state;
}

export function RequestDetail({
  item,
  onBack,
  onChanged,
}: {
  item: Extract<SigningItem, { kind: 'request' }>;
  onBack: () => void;
  onChanged: () => void;
}) {
  const { t } = useTranslation();
  const { request } = item;
  const closed = isClosed(item);
  const addPdf = useAddPdf();
  const { busy, run } = useWorkspaceAction(onChanged);
  const [source, setSource] = useState<Source>('USER_CERT');
  const [upload, setUpload] = useState<CertSignParameters>({
    ...defaultCertSignParameters,
    certType: 'PKCS12',
  });
  const [reason, setReason] = useState('');
  const [location, setLocation] = useState('');
  const uploaded = useMemo(
    () => (source === 'upload' ? uploadedCertificate(upload) : null),
    [source, upload],
  );
  const check = useUploadCheck(uploaded);
  const id = encodeURIComponent(request.sessionId);
  const document = useSigningDocument(`/sign-requests/${id}/document`);
  const [marks, markAction] = useReducer(placementReducer<Mark>, EMPTY_PLACEMENT);
  const signable = !closed && request.myStatus !== 'SIGNED';
  const ready = source !== 'upload' || (check.kind === 'done' && check.verdict.valid);

  const sign = () => {
    const certificate: CertificateChoice = uploaded ?? { kind: source as 'USER_CERT' | 'SERVER' };
    void run(
      async () => {
        await postForm(
          `/sign-requests/${id}/sign`,
          signRequestForm(
            { certificate, reason, location, marks: toWetSignatures(marks.current) },
            sessionSettings(request),
          ),
        );
        showToast({
          alertType: 'success',
          title: t('signing.submitted', 'Submitted · awaiting finalization'),
        });
      },
      t(
        'signing.signFailed',
        'Signing failed. Check your certificate and try again; your placed marks are preserved.',
      ),
      { preferDetail: true },
    );
  };

  return (
    <Stack gap="md" data-testid="signing-request-detail">
      <Group>
        <Button variant="subtle" leftSection={<ArrowLeft size={16} />} onClick={onBack}>
          {t('signing.back', 'Back')}
        </Button>
        <Title order={3}>{request.documentName}</Title>
      </Group>
      <Text size="sm">{stateText(t, itemState(item))}</Text>
      <Text size="sm" c="dimmed">{`${t('signMenu.from', 'From: ')}${request.ownerUsername ?? ''}`}</Text>
      {document.failed && (
        <Text c="red" size="sm">
          {t('signing.loadRequestFailed', 'Failed to load sign request')}
        </Text>
      )}
      {signable ? (
        <RequestMarks bytes={document.bytes} history={marks} onAction={markAction} disabled={busy} />
      ) : (
        <MarkPages bytes={document.bytes} />
      )}
      {signable && (
        <Stack gap="xs" maw={520}>
          <Text fw={600}>{t('signing.chooseHow', 'Choose how to sign')}</Text>
          <SegmentedControl
            value={source}
            onChange={(value) => setSource(value as Source)}
            data-testid="signing-certificate-source"
            data={[
              { value: 'USER_CERT', label: t('signing.personalCert', 'Vasten Quire Sign · Personal') },
              { value: 'SERVER', label: t('signing.serverCert', 'Vasten Quire Sign · Organization') },
              { value: 'upload', label: t('signing.uploadCert', 'Upload certificate') },
            ]}
          />
          {source === 'upload' && (
            <>
              <CertificateSettings
                parameters={upload}
                sources={['MANUAL']}
                onParameterChange={(key, value) => setUpload((current) => ({ ...current, [key]: value }))}
              />
              <CheckText state={check} />
            </>
          )}
          <TextInput
            label={t('certSign.reason', 'Reason')}
            value={reason}
            onChange={(event) => setReason(event.currentTarget.value)}
          />
          <TextInput
            label={t('certSign.location', 'Location')}
            value={location}
            onChange={(event) => setLocation(event.currentTarget.value)}
          />
          <Group>
            <Button disabled={busy || !ready} onClick={sign} data-testid="signing-sign-document">
              {t('signing.signDocument', 'Sign Document')}
            </Button>
            <Button
              disabled={busy}
              color="red"
              variant="subtle"
              onClick={() =>
                void run(
                  async () => {
                    await post(`/sign-requests/${id}/decline`);
                    showToast({
                      alertType: 'success',
                      title: t('signing.declined', 'Sign request declined'),
                    });
                  },
                  t('signing.loadRequestFailed', 'Failed to load sign request'),
                )
              }
            >
              {t('signing.decline', 'Decline Request')}
            </Button>
          </Group>
        </Stack>
      )}
      <Group>
        <Button
          variant="default"
          disabled={busy}
          onClick={() =>
            void run(
              async () => {
                const bytes = document.bytes ?? (await fetchPdf(`/sign-requests/${id}/document`)).bytes;
                await addPdf(bytes, request.documentName);
                showToast({
                  alertType: 'success',
                  title: t('signing.added', 'Document added to active files'),
                });
              },
              t('signing.loadRequestFailed', 'Failed to load sign request'),
            )
          }
        >
          {t('signing.addToFiles', 'Add to Active Files')}
        </Button>
      </Group>
    </Stack>
  );
}

function CheckText({ state }: { state: CheckState }) {
  const { t } = useTranslation();
  if (state.kind === 'idle') return null;
  if (state.kind === 'checking')
    return <Text size="sm">{t('signing.checkingCertificate', 'Checking certificate…')}</Text>;
  const { verdict } = state;
  if (verdict.valid) {
    const until = verdict.notAfter ? new Date(verdict.notAfter) : null;
    const date =
      until && !Number.isNaN(until.getTime()) ? until.toLocaleDateString() : (verdict.notAfter ?? '');
    return (
      <Text size="sm" c="green" data-testid="signing-certificate-valid">
        {t('signing.certificateValid', 'Certificate valid until {{date}}', { date })}
      </Text>
    );
  }
  return (
    <Text size="sm" c="red" data-testid="signing-certificate-invalid">
      {verdict.error || t('signing.certificateInvalid', 'The certificate could not be used.')}
    </Text>
  );
}
