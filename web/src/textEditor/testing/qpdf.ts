export interface NodeBits {
  spawnSync(
    command: string,
    args: string[],
    options: { encoding: 'utf8' },
  ): { status: number | null; stdout: string; stderr: string; error?: Error };
  writeFileSync(path: string, data: Uint8Array): void;
  readFileSync(path: string): Uint8Array;
  mkdtempSync(prefix: string): string;
  rmSync(path: string, options: { recursive: boolean; force: boolean }): void;
  tmpdir(): string;
}

export async function nodeBits(): Promise<NodeBits> {
  const load = (name: string) =>
    import(/* @vite-ignore */ `node:${name}`) as Promise<Record<string, unknown>>;
  const [cp, fs, os] = await Promise.all([load('child_process'), load('fs'), load('os')]);
  return { ...cp, ...fs, ...os } as unknown as NodeBits;
}

/** Runs `qpdf --check` on bytes (Node tests only); null when qpdf is not installed. */
export async function qpdfCheck(bytes: Uint8Array): Promise<{ ok: boolean; output: string } | null> {
  const node = await nodeBits();
  const dir = node.mkdtempSync(`${node.tmpdir()}/vq-qpdf-`);
  try {
    const file = `${dir}/check.pdf`;
    node.writeFileSync(file, bytes);
    const result = node.spawnSync('qpdf', ['--check', file], { encoding: 'utf8' });
    if (result.error) return null;
    const output = `${result.stdout}${result.stderr}`;
    return { ok: result.status === 0 && !/WARNING/i.test(output), output };
  } finally {
    node.rmSync(dir, { recursive: true, force: true });
  }
}

/** Encrypts bytes with qpdf (AES-256, user password given); null when qpdf is not installed. */
export async function qpdfEncrypt(bytes: Uint8Array, userPassword: string): Promise<Uint8Array | null> {
  const node = await nodeBits();
  const fs = (await import(/* @vite-ignore */ `node:${'fs'}`)) as { readFileSync(path: string): Uint8Array };
  const dir = node.mkdtempSync(`${node.tmpdir()}/vq-qpdf-`);
  try {
    node.writeFileSync(`${dir}/in.pdf`, bytes);
    const result = node.spawnSync(
      'qpdf',
      ['--encrypt', userPassword, 'owner-secret', '256', '--', `${dir}/in.pdf`, `${dir}/out.pdf`],
      { encoding: 'utf8' },
    );
    if (result.error || result.status !== 0) return null;
    return new Uint8Array(fs.readFileSync(`${dir}/out.pdf`));
  } finally {
    node.rmSync(dir, { recursive: true, force: true });
  }
}

/**
 * The text poppler's `pdftotext` reads from bytes, and what it complained of on the way
 * (Node tests only); null when it is not installed.
 */
export async function popplerText(bytes: Uint8Array): Promise<{ text: string; complaints: string } | null> {
  const node = await nodeBits();
  const dir = node.mkdtempSync(`${node.tmpdir()}/vq-pdftotext-`);
  try {
    node.writeFileSync(`${dir}/in.pdf`, bytes);
    const result = node.spawnSync('pdftotext', [`${dir}/in.pdf`, '-'], { encoding: 'utf8' });
    return result.error || result.status !== 0 ? null : { text: result.stdout, complaints: result.stderr };
  } finally {
    node.rmSync(dir, { recursive: true, force: true });
  }
}
