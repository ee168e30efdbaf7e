/**
 * A step's secrets as stored: passwords and PINs as sealed text, key files as
 * sealed bytes with their name and type beside them. Everything else stays as
 * the user entered it.
 */
import type { Parameters } from '../params';
import { secretFileKeys, secretTextKeys } from '../secrets';
import type { AutomationOperation } from '../types';
import { fromBase64, isSealed, toBase64, type Sealer } from './sealing';

interface SealedFile {
  sealedFile: string;
  name: string;
  type: string;
}

function isSealedFile(value: unknown): value is SealedFile {
  return (
    value !== null &&
    typeof value === 'object' &&
    isSealed((value as SealedFile).sealedFile) &&
    typeof (value as SealedFile).name === 'string'
  );
}

const isFilledText = (value: unknown): value is string => typeof value === 'string' && value !== '';
const isBlob = (value: unknown): value is Blob => typeof Blob !== 'undefined' && value instanceof Blob;

export function holdsOpenSecrets(step: AutomationOperation): boolean {
  return (
    secretTextKeys(step.operation).some((key) => isFilledText(step.parameters[key])) ||
    secretFileKeys(step.operation).some((key) => isBlob(step.parameters[key]))
  );
}

export function holdsSealedSecrets(step: AutomationOperation): boolean {
  return Object.values(step.parameters).some((value) => isSealed(value) || isSealedFile(value));
}

/** The step's parameters with every secret sealed (in place, on a copy the caller owns). */
export async function sealSecrets(step: AutomationOperation, { seal }: Sealer): Promise<void> {
  const parameters: Parameters = step.parameters;
  for (const key of secretTextKeys(step.operation)) {
    const value = parameters[key];
    if (isFilledText(value)) parameters[key] = await seal(value);
  }
  for (const key of secretFileKeys(step.operation)) {
    const value = parameters[key];
    if (!isBlob(value)) continue;
    const bytes = new Uint8Array(await value.arrayBuffer());
    const sealed: SealedFile = {
      sealedFile: await seal(toBase64(bytes)),
      name: value instanceof File ? value.name : 'key',
      type: value.type,
    };
    parameters[key] = sealed;
  }
}

/**
 * The step's secrets opened again (in place). One that cannot be opened reads
 * as missing, so the step shows as not configured instead of running wrongly.
 */
export async function openSecrets(
  step: AutomationOperation,
  open: (value: string) => Promise<string>,
): Promise<void> {
  const parameters: Parameters = step.parameters;
  for (const key of secretTextKeys(step.operation)) {
    const value = parameters[key];
    if (isSealed(value)) parameters[key] = await open(value);
  }
  for (const key of secretFileKeys(step.operation)) {
    const value = parameters[key];
    if (!isSealedFile(value)) continue;
    const text = await open(value.sealedFile);
    parameters[key] = text === '' ? null : new File([fromBase64(text)], value.name, { type: value.type });
  }
}
