import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { objectToFormData } from '../framework/objectToFormData';
import { multiFileOperation } from '../framework/operationBuilders';

export interface CreatePortfolioParameters {
  coverTitle: string;
}

export const defaultCreatePortfolioParameters: CreatePortfolioParameters = { coverTitle: '' };
export const CREATE_PORTFOLIO_ENDPOINT_KEY = 'create-portfolio';

const portfolioApiParams = (parameters: CreatePortfolioParameters) => ({
  coverTitle: parameters.coverTitle === '' ? undefined : parameters.coverTitle,
});

export const createPortfolioOperationConfig = multiFileOperation<CreatePortfolioParameters>({
  operationType: 'createPortfolio',
  endpoint: '/api/v1/misc/create-portfolio',
  defaultParameters: defaultCreatePortfolioParameters,
  filePrefix: 'portfolio_',
  toApiParams: portfolioApiParams,
  buildFormData: (parameters, files) =>
    objectToFormData(portfolioApiParams(parameters), { files: [...files] }),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('createPortfolio.error.failed', 'An error occurred while creating the PDF portfolio.'),
    ),
});
