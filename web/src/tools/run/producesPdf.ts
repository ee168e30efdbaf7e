import { CAPABILITIES, type CapabilityCase } from '../registry/capabilities';

type Parameters = Readonly<Record<string, unknown>>;

function caseApplies(entry: CapabilityCase, parameters: Parameters): boolean {
  return entry.when.every((condition) => {
    const value = Object.prototype.hasOwnProperty.call(parameters, condition.param)
      ? parameters[condition.param]
      : undefined;
    const text = value === undefined || value === null ? condition.default : String(value);
    return text !== undefined && condition.matches.includes(text);
  });
}

/** Whether a server path answers these parameters with a PDF, as its capability row says. */
export function pathProducesPdf(path: string, parameters: Parameters): boolean {
  const capability = CAPABILITIES.get(path);
  if (!capability) return false;
  const applying = capability.cases?.find((entry) => caseApplies(entry, parameters));
  const produces = applying ? applying.produces : capability.produces;
  return produces === 'PDF' || produces === 'PDF_ENCRYPTED';
}
