interface NodeBits {
  spawnSync(
    command: string,
    args: string[],
    options: { encoding: 'utf8' },
  ): { status: number | null; stdout: string; stderr: string; error?: Error };
  writeFileSync(path: string, data: Uint8Array): void;
  mkdtempSync(prefix: string): string;
  rmSync(path: string, options: { recursive: boolean; force: boolean }): void;
  tmpdir(): string;
}

async function nodeBits(): Promise<NodeBits> {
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
