/** A file name made from the automation's name, without the characters file systems refuse. */
export function safeAutomationName(name: string | undefined | null): string {
  const cleaned = (name || 'automation').replace(/[\\/:*?"<>|]+/g, '_').trim();
  return cleaned === '' ? 'automation' : cleaned;
}
