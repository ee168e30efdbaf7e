/// <reference lib="webworker" />
// Makes a language's time formats once, off the page's thread: the browser keeps the
// language's date patterns for its whole process, so the page's own formats are then made
// in about a millisecond instead of the 100 to 350 ms that loading them took there.
import { LABEL_FORMATS } from './timeLabelFormats';

const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.onmessage = (event: MessageEvent<string>) => {
  try {
    for (const options of Object.values(LABEL_FORMATS))
      new Intl.DateTimeFormat(event.data, options).format(0);
  } catch {
    // A language the browser cannot format: the page finds that out itself.
  }
  scope.postMessage(null);
  scope.close();
};
