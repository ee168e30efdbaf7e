/** A tool's settings form: the same component serves the panel and an automation step. */
export interface ToolSettingsProps<P> {
  parameters: P;
  onParameterChange: <K extends keyof P>(key: K, value: P[K]) => void;
  disabled?: boolean;
}
