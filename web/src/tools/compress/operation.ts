import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { defaultCompressParameters, validateCompressParameters, type CompressParameters } from './parameters';

export const COMPRESS_FAILURE = 'An error occurred while compressing the PDF.';

export const compressOperationConfig = singleFileOperation<CompressParameters>({
  operationType: 'compress',
  endpoint: '/api/v1/misc/compress-pdf',
  defaultParameters: defaultCompressParameters,
  validateParams: validateCompressParameters,
  toApiParams: (parameters) => {
    const bySize = parameters.compressionMethod === 'filesize' && parameters.fileSizeValue.trim() !== '';
    return {
      optimizeLevel: parameters.compressionLevel,
      grayscale: parameters.grayscale,
      lineArt: parameters.lineArt,
      linearize: parameters.linearize,
      expectedOutputSize: bySize ? `${parameters.fileSizeValue.trim()}${parameters.fileSizeUnit}` : undefined,
      lineArtThreshold: parameters.lineArt ? parameters.lineArtThreshold : undefined,
      lineArtEdgeLevel: parameters.lineArt ? parameters.lineArtEdgeLevel : undefined,
    };
  },
  getErrorMessage: (error) => errorMessageWithFallback(error, COMPRESS_FAILURE),
});
