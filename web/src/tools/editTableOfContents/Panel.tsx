import { Alert, Button, FileButton, Group, Stack, Switch, Text } from '@mantine/core';
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { downloadBlob } from '../../lib/downloadFile';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { SettingsToolPanel, useSettingsTool, type SettingsRun } from '../shared/SettingsToolPanel';
import { extractBookmarks } from './extractBookmarks';
import { editTableOfContentsOperationConfig } from './operation';
import { newBookmark, outlineJson, parseOutlineJson, type OutlineNode } from './outline';
import { OutlineEditor } from './OutlineEditor';
import OutlineWorkspace, { type OutlineWorkspaceData } from './OutlineWorkspace';
import { useToolWorkbenchView } from '../shared/useToolWorkbenchView';
import { EDIT_TOC_ENDPOINT_KEY, type EditTableOfContentsParameters } from './parameters';

type Message = { color: string; title: string; text: string } | null;

/** Reads the chosen file's outline again; absent where no file backs the form (automation). */
const OutlineSource = createContext<(() => Promise<OutlineNode[]>) | null>(null);

function OutlineSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<EditTableOfContentsParameters>) {
  const { t } = useTranslation();
  const [message, setMessage] = useState<Message>(null);
  const source = useContext(OutlineSource);
  const [loading, setLoading] = useState(false);
  const loadFromPdf = () => {
    if (!source) return;
    setLoading(true);
    source()
      .then(
        (nodes) => {
          onParameterChange('bookmarks', nodes);
          setMessage(
            nodes.length === 0
              ? {
                  color: 'blue',
                  title: t('editTableOfContents.none', 'No bookmarks were found in the selected PDF.'),
                  text: '',
                }
              : {
                  color: 'green',
                  title: t('editTableOfContents.extracted', 'Bookmarks extracted'),
                  text: t(
                    'editTableOfContents.extractedText',
                    'Existing bookmarks from the PDF were loaded into the editor.',
                  ),
                },
          );
        },
        () =>
          setMessage({
            color: 'red',
            title: t('editTableOfContents.loadFailed', 'Unable to extract bookmarks from the selected PDF.'),
            text: '',
          }),
      )
      .finally(() => setLoading(false));
  };
  const clipboard = typeof navigator !== 'undefined' && !!navigator.clipboard;
  const replace = (text: string) => {
    const nodes = parseOutlineJson(text);
    if (!nodes) {
      setMessage({
        color: 'red',
        title: t('editTableOfContents.invalid.title', 'Invalid JSON structure'),
        text: t(
          'editTableOfContents.invalid.text',
          'Please provide a valid bookmark JSON file and try again.',
        ),
      });
      return;
    }
    onParameterChange('bookmarks', nodes);
    setMessage({ color: 'green', title: t('editTableOfContents.imported', 'Bookmarks imported'), text: '' });
  };
  const json = outlineJson(parameters.bookmarks);
  const noClipboard = t(
    'editTableOfContents.noClipboard',
    'Clipboard access is not available in this browser.',
  );
  return (
    <Stack gap="sm">
      {message && (
        <Alert color={message.color} title={message.title} withCloseButton onClose={() => setMessage(null)}>
          {message.text}
        </Alert>
      )}
      <Group gap="xs">
        {source && (
          <Button
            size="compact-sm"
            variant="light"
            disabled={disabled}
            loading={loading}
            onClick={loadFromPdf}
            data-testid="outline-load-from-pdf"
          >
            {t('editTableOfContents.loadFromPdf', 'Load from PDF')}
          </Button>
        )}
        <FileButton accept="application/json" onChange={(file) => void file?.text().then(replace)}>
          {(props) => (
            <Button size="compact-sm" variant="light" disabled={disabled} {...props}>
              {t('editTableOfContents.importJson', 'Import JSON')}
            </Button>
          )}
        </FileButton>
        <Button
          size="compact-sm"
          variant="light"
          disabled={disabled || !clipboard}
          title={clipboard ? undefined : noClipboard}
          onClick={() => void navigator.clipboard.readText().then(replace)}
        >
          {t('editTableOfContents.paste', 'Paste from clipboard')}
        </Button>
        <Button
          size="compact-sm"
          variant="light"
          onClick={() => void downloadBlob(new Blob([json], { type: 'application/json' }), 'bookmarks.json')}
        >
          {t('editTableOfContents.downloadJson', 'Download JSON')}
        </Button>
        <Button
          size="compact-sm"
          variant="light"
          disabled={!clipboard}
          title={clipboard ? undefined : noClipboard}
          onClick={() => void navigator.clipboard.writeText(json)}
        >
          {t('editTableOfContents.copy', 'Copy to clipboard')}
        </Button>
      </Group>
      <OutlineEditor
        nodes={parameters.bookmarks}
        disabled={disabled}
        onChange={(nodes) => onParameterChange('bookmarks', nodes)}
      />
      <Button
        size="compact-sm"
        variant="subtle"
        disabled={disabled}
        onClick={() =>
          onParameterChange('bookmarks', [
            ...parameters.bookmarks,
            newBookmark(t('editTableOfContents.newBookmark', 'New bookmark')),
          ])
        }
      >
        {t('editTableOfContents.addTopLevel', 'Add bookmark')}
      </Button>
      <Switch
        label={t('editTableOfContents.replaceExisting', 'Replace existing bookmarks')}
        description={t(
          'editTableOfContents.replaceExistingDesc',
          'When disabled, the new outline is appended after the current bookmarks.',
        )}
        disabled={disabled}
        checked={parameters.replaceExisting}
        onChange={(event) => onParameterChange('replaceExisting', event.currentTarget.checked)}
      />
    </Stack>
  );
}

/** Loads the file's own outline once per file, then edits it. */
export default function EditTableOfContentsPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const run: SettingsRun<EditTableOfContentsParameters> = {
    toolName: 'editTableOfContents',
    config: editTableOfContentsOperationConfig,
    endpointName: EDIT_TOC_ENDPOINT_KEY,
    failureText: t('editTableOfContents.error.failed', 'Failed to update the table of contents'),
  };
  const base = useSettingsTool(run, props);
  const first = base.selectedFiles[0];
  const loadedFor = useRef<string | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const { updateParameter } = base.params;
  const { hasResults } = base;
  useEffect(() => {
    // A run's own output is read once its result is put away: a loaded outline counts as
    // new settings, which would take the result off the screen the moment it showed.
    if (!first || loadedFor.current === first.fileId || hasResults) return;
    loadedFor.current = first.fileId;
    let current = true;
    extractBookmarks(first).then(
      (nodes) => {
        if (!current) return;
        updateParameter('bookmarks', nodes);
        setNote(
          nodes.length === 0
            ? t('editTableOfContents.none', 'No bookmarks were found in the selected PDF.')
            : null,
        );
      },
      () =>
        current &&
        setNote(t('editTableOfContents.loadFailed', 'Unable to extract bookmarks from the selected PDF.')),
    );
    return () => {
      current = false;
    };
  }, [first, hasResults, updateParameter, t]);
  const readOutline = useCallback(() => {
    if (!first) return Promise.reject(new Error('No file is selected'));
    // The explicit load reports its own outcome beside the buttons.
    return extractBookmarks(first).then((nodes) => {
      setNote(null);
      return nodes;
    });
  }, [first]);
  const { parameters } = base.params;
  const { files: outputs, errorMessage, isLoading } = base.operation;
  const workspace = useMemo<OutlineWorkspaceData>(
    () => ({
      fileName: first?.name ?? null,
      bookmarks: parameters.bookmarks,
      onChange: (nodes) => updateParameter('bookmarks', nodes),
      disabled: isLoading || base.hasResults,
      results: outputs.map((file) => file.name),
      error: errorMessage,
    }),
    [first, parameters.bookmarks, updateParameter, isLoading, base.hasResults, outputs, errorMessage],
  );
  useToolWorkbenchView(
    'editTableOfContents',
    t('editTableOfContents.workspace', 'Outline workspace'),
    OutlineWorkspace,
    workspace,
    first?.fileId ?? null,
  );
  return (
    <OutlineSource.Provider value={first ? readOutline : null}>
      <SettingsToolPanel
        {...run}
        panelProps={props}
        base={base}
        Settings={OutlineSettings}
        texts={{
          settings: t('editTableOfContents.steps.outline', 'Bookmarks'),
          submit: t('editTableOfContents.submit', 'Apply Bookmarks'),
          results: t('editTableOfContents.results.title', 'Updated PDF'),
        }}
        preview={
          note && (
            <Text size="sm" c="dimmed" px="sm" data-testid="outline-note">
              {note}
            </Text>
          )
        }
      />
    </OutlineSource.Provider>
  );
}
