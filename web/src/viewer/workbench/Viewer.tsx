// The viewer workbench: shows the active file of the open set, or says why it cannot.
import { Button, Center, Stack, Text } from '@mantine/core';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { useFileActions, useFileSelectors, useFileState } from '../../files/model';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { useViewer } from '../context/ViewerProvider';
import { contentKeyOf, isPdfFile } from '../document/documentIdentity';
import { NonPdfPreview, NonPdfPreviewBar } from '../preview/NonPdfPreview';
import { showForeignPreview, useForeignPreview } from '../preview/previewStore';
import { ViewerEngineProvider } from '../engine/ViewerEngineProvider';
import { DocumentView } from './DocumentView';
import { EditingDocumentView } from './EditingDocumentView';

export default function Viewer() {
  const { files, activeFileIndex } = useFrameFiles();
  const active = files[activeFileIndex] ?? files[0];
  // The region carries the document's name, so assistive technology says what is shown.
  return (
    <section className="vq-viewer-root" aria-label={active?.name || undefined}>
      <ViewerEngineProvider>
        <ViewerContent />
      </ViewerEngineProvider>
    </section>
  );
}

function ViewerContent() {
  const { t } = useTranslation();
  const viewer = useViewer();
  const { files, activeFileIndex } = useFrameFiles();
  const selectors = useFileSelectors();
  const actions = useFileActions();
  const active = files[activeFileIndex] ?? files[0];
  const stub = useFileState((state) => (active ? state.files.byId[active.id] : undefined));
  const file = active ? selectors.getFile(active.id) : undefined;
  const { setActiveFileId } = viewer;

  const foreign = useForeignPreview();
  useEffect(() => setActiveFileId(active?.id ?? null), [active?.id, setActiveFileId]);
  useEffect(() => () => setActiveFileId(null), [setActiveFileId]);
  // A previewed portfolio member belongs to the file it came from.
  useEffect(() => () => showForeignPreview(null), [active?.id]);

  if (foreign) {
    const close = () => showForeignPreview(null);
    if (!isPdfFile(foreign.file)) {
      return <NonPdfPreview file={foreign.file} onImport={foreign.importFile} onClose={close} />;
    }
    return (
      <div className="vq-preview">
        <NonPdfPreviewBar file={foreign.file} onImport={foreign.importFile} onClose={close} />
        <div className="vq-preview-document">
          <DocumentView
            file={foreign.file}
            contentKey={`preview:${foreign.file.name}:${foreign.file.size}:${foreign.file.lastModified}`}
          />
        </div>
      </div>
    );
  }

  if (!active) {
    return (
      <Center h="100%">
        <Text>{t('viewer.noFile', 'Error: No file provided to viewer')}</Text>
      </Center>
    );
  }
  if (!file) {
    return (
      <Center h="100%">
        <Text c="dimmed">{t('viewer.loadingFile', 'Loading file…')}</Text>
      </Center>
    );
  }
  if (!isPdfFile(file)) return <NonPdfPreview file={file} />;
  if (stub?.processedFile?.isEncrypted) {
    return (
      <Center h="100%">
        <Stack align="center">
          <Text>{t('viewer.passwordProtected', 'This PDF is password-protected')}</Text>
          <Button onClick={() => actions.openEncryptedUnlockPrompt(active.id)}>
            {t('viewer.unlock', 'Unlock')}
          </Button>
        </Stack>
      </Center>
    );
  }
  return <EditingDocumentView file={file} stub={stub} contentKey={contentKeyOf({ file, stub })} />;
}
