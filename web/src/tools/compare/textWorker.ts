/// <reference lib="webworker" />
import { runTextCompare, type CompareRequest, type TextWorkerReply } from './engine/textCompare';

const scope = self as unknown as DedicatedWorkerGlobalScope;
const send = (reply: TextWorkerReply) => scope.postMessage(reply);

scope.onmessage = (event: MessageEvent<CompareRequest>) => {
  if (event.data?.type !== 'compare') return;
  try {
    runTextCompare(event.data.payload, send);
  } catch (error) {
    send({ type: 'error', message: error instanceof Error ? error.message : String(error) });
  }
};
