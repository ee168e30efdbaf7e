/** Reads a file in Node tests; null when it does not exist. */
export async function readLocalFile(path: string): Promise<Uint8Array | null> {
  const fs = (await import(/* @vite-ignore */ `node:${'fs'}`)) as {
    readFileSync(path: string): Uint8Array;
    existsSync(path: string): boolean;
  };
  return fs.existsSync(path) ? new Uint8Array(fs.readFileSync(path)) : null;
}

export const NOTO_SANS = '/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf';
export const NOTO_SANS_BOLD = '/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf';
export const LIBERATION_SANS = '/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf';
