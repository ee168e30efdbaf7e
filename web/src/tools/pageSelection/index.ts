export { evaluatePageSelection, evaluatePageSelectionWithWarning } from './evaluatePageSelection';
export type { PageSelectionResult } from './evaluatePageSelection';
export { isValidPageField } from './pageFieldCheck';
export { PageSelectionSyntaxError } from './pageSetGrammar';
export { PageSelectionSyntaxHint } from './PageSelectionSyntaxHint';
export { PageSelectionTips, usePageSelectionTips } from './PageSelectionTips';
