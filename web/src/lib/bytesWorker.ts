/// <reference lib="webworker" />
// Makes blobs of bytes and bytes of blobs on a thread of its own: the copies of a file of
// a hundred megabytes are the worker's to wait for, not the window's.
import type { BytesReply, BytesRequest } from './bytesOffThread';

const scope = self as unknown as DedicatedWorkerGlobalScope;

/** A blob's bytes; a read that comes back short means the file changed on disk. */
async function whole(blob: Blob): Promise<ArrayBuffer> {
  const bytes = await blob.arrayBuffer();
  if (bytes.byteLength !== blob.size) throw new Error('The file changed while it was being read');
  return bytes;
}

async function answer(request: BytesRequest): Promise<{ reply: BytesReply; transfer: Transferable[] }> {
  const { id } = request;
  if (request.kind === 'blob') {
    const bytes = new Uint8Array(request.buffer, request.offset, request.length);
    return { reply: { id, blob: new Blob([bytes], { type: request.type }) }, transfer: [] };
  }
  if (request.kind === 'copy') {
    const { blob, pieceBytes } = request;
    const pieces: Blob[] = [];
    for (let at = 0; at < blob.size; at += pieceBytes)
      pieces.push(new Blob([await whole(blob.slice(at, Math.min(blob.size, at + pieceBytes)))]));
    return { reply: { id, blob: new Blob(pieces, { type: blob.type }) }, transfer: [] };
  }
  const bytes = await whole(request.blob);
  return { reply: { id, bytes }, transfer: [bytes] };
}

scope.onmessage = (event: MessageEvent<BytesRequest>) => {
  const request = event.data;
  answer(request).then(
    ({ reply, transfer }) => scope.postMessage(reply, transfer),
    (error: unknown) => {
      const message = error instanceof Error ? error.message : String(error);
      // Bytes moved here go back with the error, so the page can still make their blob.
      if (request.kind === 'blob')
        scope.postMessage({ id: request.id, error: message, buffer: request.buffer } satisfies BytesReply, [
          request.buffer,
        ]);
      else scope.postMessage({ id: request.id, error: message } satisfies BytesReply);
    },
  );
};

// Told before anything is moved here: bytes sent to a worker that never ran would be lost.
scope.postMessage('ready');
