// A workspace file that is not a PDF, or a portfolio member, shown by its kind.
import { Alert, Button, Center, Code, Group, ScrollArea, Stack, Switch, Text } from '@mantine/core';
import { Component, useEffect, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { useToolRegistry } from '../../services/toolRegistry/toolRegistryContext';
import { allowedTargets, isKnownSource } from '../../tools/convert/formats';
import { Markdown } from '../../ui/Markdown';
import { extensionOf } from '../portfolio/memberKinds';
import { HtmlPreview } from './HtmlPreview';
import { prettyJson, previewKind } from './previewKind';
import { TablePreview } from './TablePreview';

class PreviewBoundary extends Component<
  { children: ReactNode; fallback: (retry: () => void) => ReactNode },
  { failed: boolean }
> {
  state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  componentDidCatch(error: unknown) {
    console.error('[Preview] Render failed', error);
  }
  render() {
    return this.state.failed
      ? this.props.fallback(() => this.setState({ failed: false }))
      : this.props.children;
  }
}

function useFileText(file: File, wanted: boolean): string | null {
  const [text, setText] = useState<string | null>(null);
  useEffect(() => {
    setText(null);
    if (!wanted) return;
    let live = true;
    file.text().then(
      (value) => live && setText(value),
      () => live && setText(''),
    );
    return () => {
      live = false;
    };
  }, [file, wanted]);
  return text;
}

function ImagePreview({ file }: { file: File }) {
  const [shown, setShown] = useState<{ file: File; url: string } | null>(null);
  const [failed, setFailed] = useState<File | null>(null);
  // Made and released in one effect, so no render ever holds an address already given back.
  useEffect(() => {
    const url = URL.createObjectURL(file);
    setShown({ file, url });
    return () => URL.revokeObjectURL(url);
  }, [file]);
  // An image the view cannot decode, whatever its name says, gets the same answer as TIFF.
  if (failed === file) return <Unavailable file={file} />;
  if (shown?.file !== file) return null;
  return <img className="vq-preview-image" src={shown.url} alt={file.name} onError={() => setFailed(file)} />;
}

function TextPreview({ text }: { text: string }) {
  const { t } = useTranslation();
  const [numbers, setNumbers] = useState(false);
  const lines = text.split(/\r?\n/);
  return (
    <Stack gap={6}>
      <Switch
        size="xs"
        label={t('viewer.preview.lineNumbers', 'Line numbers')}
        checked={numbers}
        onChange={(event) => setNumbers(event.currentTarget.checked)}
      />
      <pre className="vq-preview-text">
        {numbers
          ? lines.map((line, index) => (
              <div key={index}>
                <span className="vq-preview-line-number">{index + 1}</span>
                {line}
              </div>
            ))
          : text}
      </pre>
    </Stack>
  );
}

function MarkdownPreview({ text }: { text: string }) {
  const { t } = useTranslation();
  const [source, setSource] = useState(false);
  return (
    <Stack gap={6}>
      <Switch
        size="xs"
        label={t('viewer.preview.markdownSource', 'Show source')}
        checked={source}
        onChange={(event) => setSource(event.currentTarget.checked)}
      />
      {source ? <pre className="vq-preview-text">{text}</pre> : <Markdown>{text}</Markdown>}
    </Stack>
  );
}

function Unavailable({ file }: { file: File }) {
  const { t } = useTranslation();
  const registry = useToolRegistry();
  const { handleToolSelect } = useToolWorkflowActions();
  const extension = extensionOf(file.name);
  const convertible =
    extension !== '' &&
    isKnownSource(extension) &&
    allowedTargets(extension).includes('pdf') &&
    registry.isToolAvailable('convert');
  return (
    <Center h="100%">
      <Stack align="center" gap={6}>
        <Text fw={600}>{t('viewer.preview.unavailable', 'Preview not available for this file type')}</Text>
        <Text size="sm" c="dimmed">
          {file.name}
        </Text>
        {convertible && (
          <Button size="xs" onClick={() => handleToolSelect('convert')}>
            {t('viewer.preview.convert', 'Convert to PDF')}
          </Button>
        )}
      </Stack>
    </Center>
  );
}

function PreviewBody({ file }: { file: File }) {
  const { t } = useTranslation();
  const kind = previewKind(file.name, file.type);
  const text = useFileText(file, kind !== 'image' && kind !== 'none');
  if (kind === 'image') return <ImagePreview file={file} />;
  if (kind === 'none') return <Unavailable file={file} />;
  if (text === null) return <Text c="dimmed">{t('viewer.preview.loading', 'Loading preview…')}</Text>;
  switch (kind) {
    case 'csv':
    case 'tsv':
      return <TablePreview text={text} delimiter={kind === 'csv' ? ',' : '\t'} size={file.size} />;
    case 'json': {
      const json = prettyJson(text);
      return (
        <Stack gap={6}>
          {!json.ok && (
            <Alert color="yellow" p="xs">
              {t('viewer.preview.invalidJson', 'This file is not valid JSON; it is shown as it is.')}
            </Alert>
          )}
          <Code block>{json.text}</Code>
        </Stack>
      );
    }
    case 'markdown':
      return <MarkdownPreview text={text} />;
    case 'html':
      return <HtmlPreview html={text} title={file.name} />;
    default:
      return <TextPreview text={text} />;
  }
}

/** The preview's title row with the import and close actions. */
export function NonPdfPreviewBar({
  file,
  onImport,
  onClose,
}: {
  file: File;
  onImport?: () => Promise<void>;
  onClose?: () => void;
}) {
  const { t } = useTranslation();
  const [importing, setImporting] = useState(false);
  return (
    <Group justify="space-between" className="vq-preview-head" wrap="nowrap">
      <Text fw={600} truncate>
        {file.name}
      </Text>
      <Group gap={4} wrap="nowrap">
        {onImport && (
          <Button
            size="xs"
            loading={importing}
            onClick={() => {
              setImporting(true);
              void onImport().finally(() => setImporting(false));
            }}
          >
            {t('viewer.portfolio.import', 'Import into Tarnwell')}
          </Button>
        )}
        {onClose && (
          <Button size="xs" variant="subtle" onClick={onClose}>
            {t('viewer.preview.close', 'Close preview')}
          </Button>
        )}
      </Group>
    </Group>
  );
}

export function NonPdfPreview({
  file,
  onImport,
  onClose,
}: {
  file: File | null;
  onImport?: () => Promise<void>;
  onClose?: () => void;
}) {
  const { t } = useTranslation();
  if (!file)
    return (
      <Center h="100%">
        <Text>{t('viewer.preview.noFile', 'No file loaded')}</Text>
      </Center>
    );
  return (
    <div className="vq-preview" data-testid="non-pdf-preview">
      <NonPdfPreviewBar file={file} onImport={onImport} onClose={onClose} />
      <ScrollArea className="vq-preview-body" type="auto">
        <PreviewBoundary
          key={`${file.name}:${file.size}:${file.lastModified}`}
          fallback={(retry) => (
            <Stack align="center" p="md">
              <Text>{t('viewer.preview.failed', 'The preview could not be shown.')}</Text>
              <Button size="xs" onClick={retry}>
                {t('viewer.preview.retry', 'Try Again')}
              </Button>
            </Stack>
          )}
        >
          <PreviewBody file={file} />
        </PreviewBoundary>
      </ScrollArea>
    </div>
  );
}
