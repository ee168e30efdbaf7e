/// <reference lib="webworker" />
import { encodeImage } from './pixel/encodeImage';
import { runPixelCompare } from './pixel/pixelRun';
import type { PixelCompareRequest, PixelWorkerReply } from './pixel/pixelTypes';
import { cancelRenders, openPixelDocument, releasePdfjsPort } from './pixel/workerPdfjs';

const scope = self as unknown as DedicatedWorkerGlobalScope;
let stopped = false;

const send = (reply: PixelWorkerReply) => scope.postMessage(reply);

scope.onmessage = (event: MessageEvent<PixelCompareRequest | { type: 'cancel' }>) => {
  const message = event.data;
  if (message?.type === 'cancel') {
    stopped = true;
    cancelRenders();
    return;
  }
  if (message?.type !== 'pixel-compare') return;
  stopped = false;
  const { payload } = message;
  const canvasMessage = payload.errors.canvasContextUnavailable;
  void runPixelCompare(
    payload,
    {
      open: (bytes, scale) => openPixelDocument(bytes, scale, payload.resources),
      encode: encodeImage,
      processorCount: navigator.hardwareConcurrency || 4,
    },
    (reply) =>
      send(
        reply.type === 'error' && reply.message === 'NO_CANVAS'
          ? { ...reply, message: canvasMessage }
          : reply,
      ),
    () => stopped,
  ).finally(releasePdfjsPort);
};
