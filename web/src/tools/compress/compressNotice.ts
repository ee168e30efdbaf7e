import { translate } from '../../i18n/translate';
import type { CompressParameters } from './parameters';

export interface SizedOutput {
  size: number;
  /** The input this output replaced, when the run paired them. */
  parentId: string | null;
}

/** Outputs no smaller than the input they came from. */
export function countUnreduced(
  inputSizes: ReadonlyMap<string, number>,
  outputs: readonly SizedOutput[],
): number {
  return outputs.filter((output) => {
    if (output.parentId === null) return false;
    const before = inputSizes.get(output.parentId);
    return before !== undefined && output.size >= before;
  }).length;
}

/** The review's warning after a run that could not shrink every file, or null. */
export function compressNotice(
  parameters: Pick<CompressParameters, 'compressionMethod' | 'compressionLevel'>,
  unreduced: number,
  total: number,
): string | null {
  if (unreduced === 0) return null;
  const strongest = parameters.compressionMethod === 'filesize' || parameters.compressionLevel >= 9;
  if (total === 1) {
    return strongest
      ? translate(
          'compress.notice.maxedSingle',
          "Compression ran successfully, but this file can't be compressed any further.",
        )
      : translate(
          'compress.notice.noGainSingle',
          'Compression at this level made no improvement to this file. Try a higher compression level.',
        );
  }
  return strongest
    ? translate(
        'compress.notice.maxedSeveral',
        "Compression ran successfully, but {{count}} of {{total}} files can't be compressed any further.",
        { count: unreduced, total },
      )
    : translate(
        'compress.notice.noGainSeveral',
        'Compression at this level made no improvement to {{count}} of {{total}} files. Try a higher compression level.',
        { count: unreduced, total },
      );
}
