import { Badge, Button, Card, FileInput, Group, Stack, Text } from '@mantine/core';
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { apiClient } from '../../server/apiClient';
import { failureText } from '../../server/replyFailureText';
import { createToolFlow } from '../framework/createToolFlow';
import { INITIAL_TOOL_STATE } from '../framework/useToolState';
import { useWorkbenchScope } from '../framework/useViewScopedFiles';
import { downloadBlob } from '../../lib/downloadFile';
import { classifySignature, endMessage, fileStatus, summarise } from './classify';
import { validationCsv } from './csv';
import { validationJson } from './jsonReport';
import { fetchReportFont, validationReportPdf } from './reportPdf';
import { validateFiles, ValidationCancelled } from './runValidation';
import type { FileValidation } from './signatureResults';
import { fileStatusTexts, labelTexts, reportTexts } from './statusTexts';

const STATUS_COLOUR = { valid: 'green', warning: 'yellow', invalid: 'red', noSignatures: 'gray' } as const;

async function postValidation(file: File, certFile: File | null): Promise<unknown> {
  const form = new FormData();
  form.append('fileInput', file);
  if (certFile) form.append('certFile', certFile);
  const reply = await apiClient.post('/api/v1/security/validate-signature', form);
  return reply.data;
}

export default function ValidateSignaturePanel() {
  const { t } = useTranslation();
  const scope = useWorkbenchScope();
  const [certFile, setCertFile] = useState<File | null>(null);
  const [results, setResults] = useState<FileValidation[] | null>(null);
  const [status, setStatus] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [running, setRunning] = useState(false);
  const cancelled = useRef(false);
  const thumbnails = new Map(scope.stubs.map((stub) => [stub.id, stub.thumbnailUrl ?? null]));

  const run = async () => {
    if (scope.files.length === 0) {
      setError(t('validateSignature.noFiles', 'No files selected'));
      return;
    }
    cancelled.current = false;
    setRunning(true);
    setError(null);
    setResults(null);
    setStatus(t('validateSignature.running', 'Validating signatures...'));
    try {
      const made = await validateFiles(
        scope.files.map((file) => ({ fileId: file.fileId, file })),
        certFile,
        postValidation,
        () => cancelled.current,
        (failure) => failureText(failure, t('validateSignature.error.file', 'Validation failed')),
      );
      setResults(made);
      const end = endMessage(made);
      if (end === 'allFailed')
        setError(t('validateSignature.error.allFailed', 'Unable to validate the selected files.'));
      if (end === 'someFailed')
        setError(t('validateSignature.error.partial', 'Some files could not be validated.'));
      setStatus(t('validateSignature.done', 'Validation complete'));
    } catch (failure) {
      setStatus('');
      setError(
        failure instanceof ValidationCancelled
          ? t('validateSignature.cancelled', 'Operation cancelled')
          : t('validateSignature.error.unexpected', 'Unexpected error during validation.'),
      );
    } finally {
      setRunning(false);
    }
  };

  const download = async (kind: 'json' | 'csv' | 'pdf') => {
    if (!results) return;
    const now = new Date();
    if (kind === 'json') {
      const text = validationJson(
        results,
        (file) => ({
          thumbnail: thumbnails.get(file.fileId) ?? null,
          createdLabel: new Date(file.lastModified).toISOString(),
        }),
        now,
      );
      await downloadBlob(new Blob([text], { type: 'application/json' }), 'signature-validation.json');
    } else if (kind === 'csv') {
      await downloadBlob(
        new Blob([validationCsv(results)], { type: 'text/csv' }),
        'signature-validation.csv',
      );
    } else {
      try {
        const bytes = await validationReportPdf(results, await fetchReportFont(), reportTexts(t), now);
        await downloadBlob(
          new Blob([bytes.slice().buffer], { type: 'application/pdf' }),
          'signature-validation-report.pdf',
        );
      } catch (failure) {
        console.error('[validateSignature] report failed', failure);
        setError(
          t(
            'validateSignature.error.report',
            'Could not generate the PDF report. JSON and CSV are available.',
          ),
        );
      }
    }
  };

  const summary = results ? summarise(results) : null;
  const resultsView = results && summary && (
    <Stack gap="sm" data-testid="validation-results">
      <Group gap="xs">
        <Badge variant="light">
          {t('validateSignature.summary.files', '{{count}} files evaluated', { count: summary.files })}
        </Badge>
        <Badge variant="light">
          {t('validateSignature.summary.signatures', '{{count}} signatures detected', {
            count: summary.signatures,
          })}
        </Badge>
        <Badge color="green" variant="light">
          {t('validateSignature.summary.valid', '{{count}} fully valid', { count: summary.valid })}
        </Badge>
        <Badge color="yellow" variant="light">
          {t('validateSignature.summary.warning', '{{count}} need review', { count: summary.warning })}
        </Badge>
        <Badge color="red" variant="light">
          {t('validateSignature.summary.invalid', '{{count}} invalid', { count: summary.invalid })}
        </Badge>
      </Group>
      {results.map((file) => {
        const state = fileStatus(file);
        return (
          <Card key={file.fileId} withBorder padding="xs" data-testid="validation-file" data-status={state}>
            <Group justify="space-between" wrap="nowrap">
              <Text size="sm" fw={600} truncate>
                {file.fileName}
              </Text>
              <Badge color={STATUS_COLOUR[state]}>{fileStatusTexts(t)[state]}</Badge>
            </Group>
            {file.error && (
              <Text size="xs" c="red">
                {file.error}
              </Text>
            )}
            {file.signatures.map((signature, index) => {
              const judged = classifySignature(signature);
              return (
                <Stack
                  key={signature.id}
                  gap={2}
                  mt={6}
                  data-testid="validation-signature"
                  data-verdict={judged.verdict}
                >
                  <Text size="xs">
                    {index + 1}.{' '}
                    {signature.signerName || t('validateSignature.unknownSigner', 'Unknown signer')} —{' '}
                    {labelTexts(t)[judged.label].long}
                  </Text>
                  {judged.problems.map((problem) => (
                    <Text key={problem} size="xs" c="dimmed">
                      • {problem}
                    </Text>
                  ))}
                  {judged.notes.map((note) => (
                    <Text key={note} size="xs" c="dimmed">
                      • {note}
                    </Text>
                  ))}
                </Stack>
              );
            })}
          </Card>
        );
      })}
      <Group gap="xs">
        <Button
          size="xs"
          variant="light"
          data-testid="validation-download-json"
          onClick={() => void download('json')}
        >
          JSON
        </Button>
        <Button
          size="xs"
          variant="light"
          data-testid="validation-download-csv"
          onClick={() => void download('csv')}
        >
          CSV
        </Button>
        <Button
          size="xs"
          variant="light"
          data-testid="validation-download-pdf"
          onClick={() => void download('pdf')}
        >
          PDF
        </Button>
      </Group>
    </Stack>
  );

  return createToolFlow({
    files: { selectedFiles: scope.files, isCollapsed: false },
    steps: [
      {
        title: t('validateSignature.trust', 'Trusted certificate (optional)'),
        content: (
          <FileInput
            clearable
            accept=".cer,.crt,.pem,.der"
            placeholder={t('validateSignature.trustHint', 'A certificate to trust as a signer')}
            value={certFile}
            onChange={setCertFile}
            disabled={running}
          />
        ),
      },
      {
        title: t('validateSignature.results', 'Results'),
        isVisible: running || results !== null || error !== null,
        content: (
          <Stack gap="xs">
            {status && <Text size="sm">{status}</Text>}
            {error && (
              <Text size="sm" c="red" data-testid="validation-error">
                {error}
              </Text>
            )}
            {running && (
              <Button size="xs" variant="default" onClick={() => (cancelled.current = true)}>
                {t('validateSignature.cancel', 'Cancel')}
              </Button>
            )}
            {resultsView}
          </Stack>
        ),
      },
    ],
    executeButton: {
      text: t('validateSignature.submit', 'Validate Signatures'),
      onClick: run,
      paramsValid: !running,
      testId: 'validateSignature-submit',
    },
    review: { isVisible: false, operation: { ...INITIAL_TOOL_STATE, clearError: () => undefined } },
  });
}
