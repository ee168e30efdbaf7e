import { useMemo } from 'react';

import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { useToolOperation } from '../run/useToolOperation';
import { rotateOperationConfig } from './operation';

export function useRotateOperation() {
  const config = useMemo(
    () => ({
      ...rotateOperationConfig,
      getErrorMessage: (error: unknown) =>
        errorMessageWithFallback(
          error,
          translate('rotate.error.failed', 'An error occurred while rotating the PDF.'),
        ),
    }),
    [],
  );
  return useToolOperation(config);
}
