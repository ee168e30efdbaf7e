/** What a tool's settings form receives, in the panel and as an automation step. */
export interface SettingsProps<P> {
  parameters: P;
  onParameterChange: <K extends keyof P>(key: K, value: P[K]) => void;
  disabled?: boolean;
}
