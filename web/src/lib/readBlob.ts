function readWithFileReader<T>(read: (reader: FileReader) => void): Promise<T> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as T);
    reader.onerror = () => reject(reader.error ?? new Error('The data could not be read'));
    read(reader);
  });
}

// Older web views (and test DOMs) have blobs without the promise readers.

export function readBlobText(blob: Blob): Promise<string> {
  if (typeof blob.text === 'function') return blob.text();
  return readWithFileReader((reader) => reader.readAsText(blob));
}

export function readBlobBytes(blob: Blob): Promise<ArrayBuffer> {
  if (typeof blob.arrayBuffer === 'function') return blob.arrayBuffer();
  return readWithFileReader((reader) => reader.readAsArrayBuffer(blob));
}
