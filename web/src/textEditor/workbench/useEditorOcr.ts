import i18next from 'i18next';
import { useCallback, useEffect, useRef } from 'react';

import { zipArchiveService } from '../../files/archives';
import { apiClient } from '../../server/apiClient';
import { readBlobBytes } from '../../lib/readBlob';
import { failureText } from '../../server/replyFailureText';
import { bootstrapBackend } from '../../server/bootstrapBackend';
import { codesFromReply, ocrLanguageForInterface } from '../../tools/ocr/languages';
import { ocrOperationConfig } from '../../tools/ocr/operation';
import { OCR_FAILURE_FALLBACK, ocrFailureText } from '../../tools/ocr/ocrReply';
import { defaultOcrParameters } from '../../tools/ocr/parameters';
import { useToolRegistry } from '../../services/toolRegistry/toolRegistryContext';
import { exportDocument } from '../save/exportDocument';
import { editorStore } from '../store/storeInstance';
import { runEditorOcr, type OcrRoad } from './editorOcr';
import { editorFileSeam, updateEditorFile } from './editorSession';

const OCR_TOOL_ID = 'ocr';
const OCR_ENDPOINT = '/api/v1/misc/ocr-pdf';

const isArchive = async (reply: Blob) =>
  new TextDecoder('latin1').decode(new Uint8Array(await readBlobBytes(reply.slice(0, 2)))) === 'PK';

/**
 * Running OCR on the open document: `run` is ignored while a document loads or OCR
 * runs, and a run still going when the editor closes is cancelled.
 */
export function useEditorOcr(
  applyResult: (bytes: Uint8Array, name: string, toolId: string) => Promise<boolean>,
  reopen: (file: File) => Promise<boolean>,
): { run: () => void; available: boolean } {
  const store = editorStore();
  const { isToolAvailable } = useToolRegistry();
  const available = isToolAvailable(OCR_TOOL_ID);
  const running = useRef<AbortController | null>(null);
  useEffect(
    () => () => {
      running.current?.abort();
      running.current = null;
    },
    [],
  );

  const run = useCallback(() => {
    if (running.current || store.getState().loading || !store.document) return;
    const controller = new AbortController();
    running.current = controller;
    const baseName = editorFileSeam.get().baseName ?? 'document.pdf';
    const road: OcrRoad = {
      serverReady: () => bootstrapBackend(),
      installedLanguages: async () =>
        codesFromReply(
          (await apiClient.get<unknown>('/api/v1/ui-data/ocr-pdf', { suppressErrorToast: true })).data,
        ),
      languageForInterface: (codes) => ocrLanguageForInterface(codes, i18next.language || 'en'),
      exportDocument: () => {
        const document = store.document;
        return document ? { bytes: exportDocument(document, baseName).bytes, filename: baseName } : null;
      },
      recognise: async (file, language, signal) => {
        const form = ocrOperationConfig.buildFormData(
          { ...defaultOcrParameters, languages: [language] },
          file,
        );
        try {
          const reply = await apiClient.post<Blob>(OCR_ENDPOINT, form, {
            responseType: 'blob',
            signal,
            timeout: 0,
            suppressErrorToast: true,
          });
          return reply.data;
        } catch (error) {
          throw new Error(ocrFailureText(error, await failureText(error, OCR_FAILURE_FALLBACK)));
        }
      },
      unpack: async (reply, name) => {
        if (!(await isArchive(reply))) return [new File([reply], name, { type: 'application/pdf' })];
        const result = await zipArchiveService.extractAllFiles(reply);
        return result.extractedFiles;
      },
      applyAndReopen: async (bytes, name) => {
        if (!(await applyResult(bytes, name, OCR_TOOL_ID))) return false;
        return reopen(new File([bytes as Uint8Array<ArrayBuffer>], name, { type: 'application/pdf' }));
      },
      documentMark: () => ({ document: store.document, edits: store.changes }),
    };
    store.setError(null);
    updateEditorFile({ ocrRunning: true });
    void runEditorOcr(road, controller.signal)
      .then((outcome) => {
        if (outcome.kind === 'failed' && !controller.signal.aborted) store.setError(outcome.message);
      })
      .finally(() => {
        if (running.current === controller) running.current = null;
        updateEditorFile({ ocrRunning: false });
      });
  }, [applyResult, reopen, store]);

  return { run, available };
}
