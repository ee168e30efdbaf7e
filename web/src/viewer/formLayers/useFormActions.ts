// What the form's buttons and scripts can make the viewer do.
import { useCallback, useMemo } from 'react';

import { openExternalTab } from '../../boot/desktop';
import { useFormFill } from '../../forms';
import { downloadBlob } from '../../lib/downloadFile';
import { useViewer } from '../context/ViewerProvider';
import { buttonCommand, safeFormUrl, type ButtonCommand } from './fieldRules';
import type { FormFieldRecord } from '../../forms';
import { runPdfScript, type ScriptHost } from './pdfScript/interpreter';
import { oneEffectPerUserAction } from './pdfScript/userActionEffects';

export function useFormActions(fileName: string) {
  const viewer = useViewer();
  const { discardValues } = useFormFill();

  const saveCopy = useCallback(async () => {
    const bytes = await viewer.exportActions.saveAsCopy();
    if (bytes) await downloadBlob(new Blob([bytes.slice().buffer], { type: 'application/pdf' }), fileName);
  }, [viewer, fileName]);

  const host = useMemo<ScriptHost>(
    () => ({
      print: viewer.printActions.print,
      save: () => void saveCopy(),
      resetForm: discardValues,
      openUrl: (url) => {
        const safe = safeFormUrl(url);
        if (safe) void openExternalTab(safe);
        else console.warn('[PDF JS] Refused to open an unsafe address:', url);
      },
      log: (message) => console.log(message),
    }),
    [viewer, saveCopy, discardValues],
  );

  const run = useCallback(
    (command: ButtonCommand, byUser: boolean) => {
      const { scrollActions } = viewer;
      switch (command.kind) {
        case 'print':
          return viewer.printActions.print();
        case 'save':
          return void saveCopy();
        case 'reset':
          return discardValues();
        case 'page':
          return {
            next: scrollActions.scrollToNextPage,
            previous: scrollActions.scrollToPreviousPage,
            first: scrollActions.scrollToFirstPage,
            last: scrollActions.scrollToLastPage,
          }[command.to]();
        case 'open':
          return void openExternalTab(command.url);
        case 'script':
          try {
            runPdfScript(
              command.source,
              oneEffectPerUserAction(host, byUser, (url) => safeFormUrl(url) !== null),
            );
          } catch (error) {
            console.error('[PDF JS] Script error:', error);
          }
          return;
        default:
          return;
      }
    },
    [viewer, saveCopy, discardValues, host],
  );

  return useCallback((field: FormFieldRecord, byUser: boolean) => run(buttonCommand(field), byUser), [run]);
}
